/*
 * Shows one picker item on a full page, first with a quick picture and then with the large or
 * moving one. setModel clears the page and puts up a thumbnail, preview or small library picture;
 * a later requestHDImage fetches the photo, live photo, GIF frames or movie by the item's type.
 * cancelRequest ends the running work, also for setModel and the destructor. Library and remote
 * answers arrive in callbacks that compare their item with m_model, so a late answer for an
 * earlier item changes nothing. m_requestID holds the library request, while m_remoteLoading marks
 * a remote one.
 */
#include "photopicker/QVPhotoPickerPreviewCell.h"

#include "model/QVPhotoPickerHelper.h"
#include "photopicker/UIImageViewPhotoPicker.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "platform/Screen.h"
#include "platform/av/Player.h"
#include "platform/ui/ImageLoader.h"
#include "ui/QVCircleProgressView.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>

using platform::photos::ImageManager;

namespace {
// Sizes the ring in the constructor and centres it in layoutSubviews, so both places must use the
// same value.
constexpr double kProgressSide = 50;

// Decodes the frames in order and stops at the first one that can't be read. *first is written
// only when a frame was decoded, so callers check the list for empty before using it.
QList<QPixmap> decodeFrames(const QByteArray &data, QImage *first)
{
    QList<QPixmap> frames;
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // The same caps as remote pictures: a few hundred frames at most.
    for (int i = 0; i < 300; ++i) {
        const QImage frame = reader.read();
        if (frame.isNull())
            break;
        if (frames.isEmpty())
            *first = frame;
        frames.append(QPixmap::fromImage(frame));
        // A failed jump alone doesn't end the loop, as some formats move on by reading. It ends
        // only if the reader also reports no further picture: with i = 0 and a count of 1 it
        // stops, with a count of 5 it goes on.
        if (!reader.jumpToNextImage() && reader.imageCount() <= i + 1)
            break;
    }
    return frames;
}
} // namespace

QVPhotoPickerPreviewCell::QVPhotoPickerPreviewCell(QWidget *parent)
    : platform::CollectionViewCell(QStringLiteral("DatePreviewCellId"), parent)
{
    setObjectName(QStringLiteral("QVPhotoPickerPreviewCell"));
    // The picture lives inside the scroll view and zooms with it. The player layer, play button
    // and ring are children of contentView, so they lie outside the zoomed content.
    m_scrollView = new platform::ZoomingScrollView(contentView());
    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setShowsVerticalScrollIndicator(false);
    m_scrollView->setBouncesZoom(true);
    m_scrollView->setMinimumZoomScale(1);
    m_scrollView->setAlwaysBounceVertical(false);
    m_imageView = new platform::ImageView(m_scrollView->contentView());
    m_imageView->setObjectName(QStringLiteral("imageView"));
    m_imageView->setContentMode(platform::ContentMode::ScaleToFill);
    m_scrollView->setViewForZooming(m_imageView);
    // The handlers hold a guarded pointer, so one that runs after the cell is gone does nothing.
    QPointer<QVPhotoPickerPreviewCell> self(this);
    m_scrollView->setDidZoomHandler([self](platform::ZoomingScrollView *) {
        if (self)
            self->centreZoomedView();
    });
    m_scrollView->setSingleTapHandler([self](const QPointF &) {
        if (self && self->cellTapClick)
            self->cellTapClick();
    });
    m_scrollView->setDoubleTapHandler([self](const QPointF &p) {
        if (self)
            self->doubleTap(p);
    });

    m_playerLayer = new platform::PlayerLayer(contentView());
    m_playerLayer->setObjectName(QStringLiteral("playerLayer"));
    m_playerLayer->videoGravity = platform::VideoGravity::ResizeAspectFill;
    // Taps on the video fall through to the scroll view, which keeps single and double tap working
    // there.
    m_playerLayer->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_playerLayer->hide();

    m_videoPlayBtn = new platform::Button(contentView());
    m_videoPlayBtn->setObjectName(QStringLiteral("videoPlayBtn"));
    m_videoPlayBtn->setImageNamed(QStringLiteral("icon_message_cell_videoPlay_gray"));
    m_videoPlayBtn->setImageNamed(QStringLiteral("icon_message_cell_videoPlay_gray"),
                                  platform::ControlState::Highlighted);
    // Selected means playing. The empty picture makes the button invisible over a running video
    // while it still takes the click that pauses it.
    m_videoPlayBtn->setImage(QPixmap(), platform::ControlState::Selected);
    m_videoPlayBtn->setClickedHandler([self] {
        if (self)
            self->didPlayBtnClick();
    });
    m_videoPlayBtn->hide();

    m_progressView = new QVCircleProgressView(QRectF(0, 0, kProgressSide, kProgressSide), contentView());
    m_progressView->setObjectName(QStringLiteral("progressView"));
    m_progressView->hide();
}

// The flag is cleared first because cancelRequest would otherwise leave out the GIF and player
// clean-up.
QVPhotoPickerPreviewCell::~QVPhotoPickerPreviewCell()
{
    m_stopCancel = false;
    cancelRequest();
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// Fits by width unless the result is higher than the page, then by height. On a 400 by 800 page, a
// 1000 by 1000 picture becomes 400 by 400 with zoom 2.5. A 100 by 800 picture would be 3200 high,
// so it becomes 100 by 800 with zoom 400 / 100 + 0.5 = 4.5, enough to pass the page width.
QVPhotoPickerPreviewCell::Fit QVPhotoPickerPreviewCell::fitPicture(const QSizeF &page,
                                                                   const QSizeF &imageSize)
{
    const double W = page.width(), H = page.height();
    const double w = imageSize.width(), h = imageSize.height();
    // The negated tests also catch NaN, and they keep the divisions below away from zero.
    if (!(w > 0) || !(h > 0) || !(W > 0) || !(H > 0))
        return Fit{QSizeF(std::max(0.0, W), std::max(0.0, H)), 2.5};
    const double heightAtWidth = W / w * h;
    if (heightAtWidth > H) {
        const double fittedWidth = w * H / h;
        return Fit{QSizeF(fittedWidth, H), W / fittedWidth + 0.5};
    }
    return Fit{QSizeF(W, heightAtWidth), 2.5};
}

// Before the cell has been given a size, the screen stands in for the page, so setModel can fit
// and request pictures at once.
QSizeF QVPhotoPickerPreviewCell::pageSize() const
{
    return width() > 0 && height() > 0 ? QSizeF(size()) : platform::Screen::size();
}

// The page width counts here as well as the picture. On a page 400 wide, a 300 by 500 picture
// becomes 666.7 high, above 300 / 9 * 17 = 566.7, so it is long here but not in isLongByPixels.
bool QVPhotoPickerPreviewCell::isLongByPoints() const
{
    const QSizeF img = m_model ? m_model->imageSize() : QSizeF();
    if (!(img.width() > 0))
        return false;
    const double heightAtWidth = pageSize().width() / img.width() * img.height();
    return heightAtWidth > img.width() / 9.0 * 17.0;
}

// Looks at the picture's own proportions only: at a width of 900, a height of 1700 is not yet long
// and 1701 is.
bool QVPhotoPickerPreviewCell::isLongByPixels() const
{
    const QSizeF img = m_model ? m_model->imageSize() : QSizeF();
    return img.width() > 0 && img.height() > img.width() / 9.0 * 17.0;
}

void QVPhotoPickerPreviewCell::layoutSubviews()
{
    platform::CollectionViewCell::layoutSubviews();
    m_scrollView->setGeometry(rect());
    // A refit at another scale would replace the base size under a zoomed picture, so a layout
    // pass leaves a zoomed page as it is.
    if (m_model && m_scrollView->zoomScale() == 1)
        fitToModel();
    m_progressView->move(int((width() - kProgressSide) / 2), int((height() - kProgressSide) / 2));
}

// The order matters: centreZoomedView reads the content size and the view's size, so both are set
// before it runs. Without a model the size is invalid and fitPicture returns the whole page.
void QVPhotoPickerPreviewCell::fitToModel()
{
    const QSizeF page = pageSize();
    const Fit fit = fitPicture(page, m_model ? m_model->imageSize() : QSizeF());
    m_scrollView->setMaximumZoomScale(fit.maximumZoomScale);
    m_imageView->resize(qRound(fit.size.width()), qRound(fit.size.height()));
    m_scrollView->setZoomBaseSize(fit.size);
    centreZoomedView();
}

// Adds half of the free space on each axis, or nothing where the content fills the frame. Content
// of 400 by 400 in a 400 by 800 frame gives dx 0 and dy 200, so the centre is (200, 400) and the
// view starts at (0, 200).
void QVPhotoPickerPreviewCell::centreZoomedView()
{
    const QSizeF content = m_scrollView->contentSize();
    const QSizeF frame = m_scrollView->width() > 0 ? QSizeF(m_scrollView->size()) : pageSize();
    const double dx = std::max(0.0, (frame.width() - content.width()) / 2);
    const double dy = std::max(0.0, (frame.height() - content.height()) / 2);
    const QPointF centre(content.width() / 2 + dx, content.height() / 2 + dy);
    // The zoomed view is the live photo view while showLivePhoto has it in place, otherwise the
    // image view.
    QWidget *zoomed = m_scrollView->viewForZooming() ? m_scrollView->viewForZooming() : m_imageView.data();
    QRect r(QPoint(0, 0), zoomed->size());
    r.moveCenter(centre.toPoint());
    // QRect works with whole pixels, so the corner is computed from the unrounded centre.
    r.moveTopLeft(QPoint(qRound(centre.x() - r.width() / 2.0), qRound(centre.y() - r.height() / 2.0)));
    zoomed->move(r.topLeft());
    // The video and its button follow the fitted frame only, and keep that frame while the picture
    // is zoomed.
    if (m_scrollView->zoomScale() == 1) {
        m_playerLayer->setGeometry(r);
        m_videoPlayBtn->setGeometry(r);
    }
}

// Animation frames are removed before the still is set, so a running GIF can't cover it. A null
// image empties the page.
void QVPhotoPickerPreviewCell::showImage(const QImage &image)
{
    m_shown = image;
    m_imageView->stopAnimating();
    m_imageView->setAnimationImages({});
    m_imageView->setImage(QPixmap::fromImage(image));
}

void QVPhotoPickerPreviewCell::resetScale()
{
    m_scrollView->setZoomScale(1, false);
}

void QVPhotoPickerPreviewCell::setModel(const std::shared_ptr<QVPhotoItem> &item)
{
    m_model = item;
    cancelRequest();
    // cancelRequest releases a player only for a video item and with m_stopCancel off, so the
    // player is dropped here whatever the new item is.
    dropPlayer();
    m_progressView->hide();
    m_progressView->setProgress(0);
    // The scale returns to 1 before the fit, since centreZoomedView places the player layer and
    // button only at that scale.
    m_scrollView->setZoomScale(1, false);
    fitToModel();
    m_imageView->show();
    showImage(QImage());
    // Frames must not outlive their item: requestHDImage replays whatever is in m_gifFrames
    // without decoding again.
    m_gifFrames.clear();
    m_gifFirstFrame = QImage();
    if (!item)
        return;

    QPointer<QVPhotoPickerPreviewCell> self(this);
    const unsigned type = item->type();
    if (type == QVPhotoItem::kTypeNetwork || type == QVPhotoItem::kTypeCameraVideo) {
        if (item->networkPhotoUrl().isEmpty())
            showImage(item->thumbPhoto());
        else
            loadRemotePicture();
    } else if (!item->asset()) {
        // Nothing to ask the library for: the preview picture or nothing.
        showImage(item->previewPhoto());
    } else if (type == QVPhotoItem::kTypeLive) {
        // Only a still at half the page size is fetched here, even if the item has a preview
        // picture. The live photo itself comes with requestHDImage.
        m_requestID = QVPhotoPickerHelper::getPhotoForPHAsset(
            item->asset(), pageSize() / 2, [self, item](const QImage &image, const auto &) {
                // An empty answer is ignored, so it can't wipe a picture already on the page.
                if (self && self->m_model == item && !image.isNull())
                    self->showImage(image);
            });
    } else if (!item->previewPhoto().isNull()) {
        showImage(item->previewPhoto());
    } else {
        // A long picture is requested by page size, others by the item's own end size, both scaled
        // down so that the first picture comes quickly.
        const QSizeF size = isLongByPoints() ? pageSize() * 0.6 : item->endImageSize() * 0.8;
        m_requestID = QVPhotoPickerHelper::getPhotoForPHAsset(
            item->asset(), size, [self, item](const QImage &image, const auto &) {
                if (self && self->m_model == item && !image.isNull())
                    self->showImage(image);
            });
    }
    // A video shows its layer at once, but the play button stays hidden until requestHDImage
    // brings it up.
    const bool video = item->subType() == 1;
    m_playerLayer->setVisible(video);
    m_videoPlayBtn->hide();
}

// Puts the thumbnail up as a placeholder, then lets the image view load the remote picture and
// report to the ring.
void QVPhotoPickerPreviewCell::loadRemotePicture()
{
    const std::shared_ptr<QVPhotoItem> item = m_model;
    showImage(item->thumbPhoto());
    m_progressView->setVisible(!item->downloadComplete());
    // Before the loader knows the size the ring stays empty.
    m_progressView->setProgress(
        UIImageViewPhotoPicker::progressFraction(item->receivedSize(), item->expectedSize()));
    QPointer<QVPhotoPickerPreviewCell> self(this);
    // Set before the call, so a completion that runs inside it still leaves the flag false.
    // cancelRequest needs the flag because this load has no request ID.
    m_remoteLoading = true;
    UIImageViewPhotoPicker::pk_setImageWithPhoto(
        m_imageView, item,
        [self](const std::shared_ptr<QVPhotoItem> &reported, double fraction) {
            if (self && self->m_model == reported)
                self->m_progressView->setProgress(fraction);
        },
        [self](const QImage &image, const QString &error, const std::shared_ptr<QVPhotoItem> &reported) {
            if (!self || self->m_model != reported)
                return; // the page shows another item now
            self->m_remoteLoading = false;
            // After an error the thumbnail stays on the page and the ring remains visible to show
            // the failure.
            if (!error.isEmpty()) {
                self->m_progressView->show();
                self->m_progressView->showError();
                return;
            }
            if (image.isNull())
                return;
            reported->setEndImageSize(QSizeF());
            self->m_progressView->setProgress(1);
            self->m_progressView->hide();
            // The image view shows it already (animated when it is a GIF).
            self->m_shown = image;
            // The picture's size may differ from what the first fit used, so the page is fitted
            // again, from scale 1 so that the player frame follows. showImage is not used above
            // because it would stop a GIF's animation.
            self->resetScale();
            self->fitToModel();
        });
}

// Records the ID as soon as the request starts, so that cancelRequest can stop a long download.
// The ring appears only for an item still marked as in the cloud.
void QVPhotoPickerPreviewCell::startICloud(RequestID id)
{
    if (m_model && m_model->isICloud())
        m_progressView->show();
    m_requestID = id;
}

void QVPhotoPickerPreviewCell::iCloudProgress(double fraction)
{
    if (m_model && m_model->isICloud()) {
        m_progressView->show();
        m_progressView->setProgress(fraction);
    }
}

// Hides the ring for any item, but clears the cloud marks and tells the owner only if the item was
// in the cloud. Once the mark is cleared, a further call doesn't report again.
void QVPhotoPickerPreviewCell::downloadICloudAssetComplete()
{
    m_progressView->hide();
    if (m_model && m_model->isICloud()) {
        m_model->setICloudDownloading(false);
        m_model->setIsICloud(false);
        if (cellDownloadICloudAssetComplete)
            cellDownloadICloudAssetComplete(this);
    }
}

// Replaces the request in flight with one for the full content, chosen by type. It can be called
// again for the same item: a live photo replays, decoded GIF frames are reused and an existing
// player is kept.
void QVPhotoPickerPreviewCell::requestHDImage()
{
    if (!m_model)
        return;
    // Both 0 and -1 stand for no request, so neither is passed on for cancelling.
    if (m_requestID != 0 && m_requestID != -1)
        ImageManager::defaultManager().cancelImageRequest(m_requestID);
    m_requestID = -1;
    const std::shared_ptr<QVPhotoItem> item = m_model;
    // Larger than the first request in setModel: a long picture gets 1.5 times the page, others
    // 2.5 times their end size, which matches the usual largest zoom in fitPicture.
    const QSizeF size = isLongByPixels() ? pageSize() * 1.5 : item->endImageSize() * 2.5;
    QPointer<QVPhotoPickerPreviewCell> self(this);
    // These callbacks share one guard: the cell must still exist and still show the same item.
    // They hold the item by shared pointer, so it stays alive while they do.
    auto start = [self, item](RequestID id) {
        if (self && self->m_model == item)
            self->startICloud(id);
    };
    auto progress = [self, item](double f) {
        if (self && self->m_model == item)
            self->iCloudProgress(f);
    };
    auto failed = [self, item](const auto &) {
        if (self && self->m_model == item)
            self->m_progressView->hide();
    };
    const bool hasAsset = bool(item->asset());
    const unsigned type = item->type();
    if (hasAsset && type == QVPhotoItem::kTypeLive) {
        if (isShowingLivePhoto()) {
            // Settling on it again plays it again.
            m_livePhotoView->stopPlayback();
            m_livePhotoView->startPlaybackWithStyle(platform::photos::LivePhotoViewPlaybackStyle::Full);
            return;
        }
        // A download noted on the item itself is cancelled first, so it doesn't run beside the one
        // started here.
        if (item->iCloudRequestID() != 0) {
            ImageManager::defaultManager().cancelImageRequest(item->iCloudRequestID());
            item->setICloudRequestID(-1);
        }
        m_requestID = QVPhotoPickerHelper::getLivePhotoForAsset(
            item->asset(), item->endImageSize(), start, progress,
            [self, item](const platform::photos::LivePhotoPtr &live) {
                if (!self || self->m_model != item)
                    return;
                self->downloadICloudAssetComplete();
                self->showLivePhoto(live);
            },
            [self, item] {
                if (self && self->m_model == item)
                    self->m_progressView->hide();
            });
    } else if (hasAsset && type == QVPhotoItem::kTypePhoto) {
        m_requestID = QVPhotoPickerHelper::getHighQualityFormatPhoto(
            item->asset(), size, start, progress,
            [self, item](const QImage &image) {
                if (!self || self->m_model != item)
                    return;
                self->downloadICloudAssetComplete();
                // With an empty answer the quick picture from setModel stays in place.
                if (!image.isNull())
                    self->showImage(image);
            },
            failed);
    } else if (hasAsset && type == QVPhotoItem::kTypeGif) {
        if (!m_gifFrames.isEmpty()) {
            m_imageView->setAnimationImages(m_gifFrames);
            m_imageView->startAnimating();
        } else {
            m_requestID = QVPhotoPickerHelper::getImageData(
                item->asset(), start, progress,
                [self, item](const QByteArray &data, int) {
                    if (!self || self->m_model != item)
                        return;
                    self->downloadICloudAssetComplete();
                    QImage first;
                    QList<QPixmap> frames = decodeFrames(data, &first);
                    // Data that gives no frame leaves the quick picture on the page.
                    if (frames.isEmpty())
                        return;
                    self->m_gifFirstFrame = first;
                    self->m_gifFrames = frames;
                    // Holds the first frame for the whole animation; it isn't updated as the
                    // frames advance.
                    self->m_shown = first;
                    self->m_imageView->setImage(QPixmap());
                    self->m_imageView->setAnimationImages(frames);
                    self->m_imageView->startAnimating();
                },
                failed);
        }
    }
    // One player per page: a second request for the same video must not load the movie again.
    if (m_player)
        return;
    if (hasAsset && type == QVPhotoItem::kTypeVideo) {
        m_requestID = QVPhotoPickerHelper::getAVAssetWithPHAsset(
            item->asset(),
            [self, item, start](RequestID id) {
                // The button is hidden while the movie is being fetched; both the result and the
                // failure callback bring it back.
                if (!self || self->m_model != item)
                    return;
                self->m_videoPlayBtn->hide();
                start(id);
            },
            progress,
            [self, item](const platform::photos::AVAssetPtr &movie) {
                if (!self || self->m_model != item)
                    return;
                self->downloadICloudAssetComplete();
                self->m_progressView->hide();
                self->m_videoPlayBtn->show();
                // A player made in the meantime is kept, as makePlayer would overwrite m_player
                // without releasing the old one.
                if (!self->m_player)
                    self->makePlayer(movie->path());
            },
            [self, item](const auto &) {
                if (!self || self->m_model != item)
                    return;
                // No movie: the button only toggles its look.
                self->m_videoPlayBtn->show();
                self->m_progressView->hide();
            });
    } else if (type == QVPhotoItem::kTypeCameraVideo && item->videoURL().isLocalFile()) {
        // A recorded video on disk needs no library request, so its player is made straight from
        // the file.
        m_videoPlayBtn->show();
        makePlayer(item->videoURL().toLocalFile());
    }
}

// On an empty path or a player error m_player is left unset, and the play button then only changes
// its look and reports the click.
void QVPhotoPickerPreviewCell::makePlayer(const QString &path)
{
    if (path.isEmpty())
        return;
    auto *player = new platform::Player(path, this);
    if (player->hasError()) {
        delete player;
        return;
    }
    m_player = player;
    m_playerLayer->setPlayer(player);
    // The raising order sets the stack: video at the bottom, button above it, ring on top.
    m_playerLayer->show();
    m_playerLayer->raise();
    m_videoPlayBtn->raise();
    m_progressView->raise();
    QPointer<QVPhotoPickerPreviewCell> self(this);
    platform::NotificationCenter::defaultCenter().addObserver(
        this, platform::AVPlayerItemDidPlayToEndTimeNotification, [self](const platform::Notification &n) {
            if (!self || !self->m_player)
                return;
            // The notification is not tied to one player, so the ended item is compared with this
            // page's own.
            if (n.object.value<QObject *>() == self->m_player->currentItem())
                self->pausePlayerAndShowNaviBar();
        });
}

// Stops listening, pauses and detaches the layer before the player goes. Deletion is deferred, so
// m_player is cleared by hand to let requestHDImage build a new one at once.
void QVPhotoPickerPreviewCell::dropPlayer()
{
    if (!m_player)
        return;
    platform::NotificationCenter::defaultCenter().removeObserver(
        this, platform::AVPlayerItemDidPlayToEndTimeNotification);
    m_player->pause();
    m_playerLayer->setPlayer(nullptr);
    m_player->deleteLater();
    m_player = nullptr;
}

// The button's selected state is the record of playing: a click flips it and the player follows.
// The owner is told even when there is no player.
void QVPhotoPickerPreviewCell::didPlayBtnClick()
{
    const bool playing = !m_videoPlayBtn->isSelected();
    m_videoPlayBtn->setSelected(playing);
    if (m_player) {
        if (playing)
            m_player->play();
        else
            m_player->pause();
    }
    if (cellDidPlayVideoBtn)
        cellDidPlayVideoBtn(playing);
}

// Despite the name, this neither pauses nor shows a bar: it rewinds to the start and plays on if
// the button is still selected.
void QVPhotoPickerPreviewCell::pausePlayerAndShowNaviBar()
{
    // A video loops until it is paused or the page leaves.
    if (!m_player)
        return;
    // The seek finishes later, when the player may already be dropped, so the callback holds
    // guarded pointers to just the two objects it needs.
    QPointer<platform::Player> player = m_player;
    QPointer<platform::Button> button = m_videoPlayBtn;
    m_player->seekToTime(platform::MediaTime::make(0, 1), [player, button](bool) {
        // A pause tapped while rewinding wins.
        if (player && button && button->isSelected())
            player->play();
    });
}

// The view is created once as a hidden child of the scroll content and kept; later calls return
// the same one.
platform::photos::LivePhotoView *QVPhotoPickerPreviewCell::livePhotoView()
{
    if (!m_livePhotoView) {
        m_livePhotoView = new platform::photos::LivePhotoView(m_scrollView->contentView());
        m_livePhotoView->hide();
        QPointer<QVPhotoPickerPreviewCell> self(this);
        m_livePhotoView->didEndPlaybackWithStyle = [self](platform::photos::LivePhotoView *,
                                                          platform::photos::LivePhotoViewPlaybackStyle) {
            if (self)
                self->stopLivePhoto();
        };
    }
    return m_livePhotoView;
}

// Takes over the image view's frame and its role as zoom target, so pinch and centring act on the
// live photo while the still is hidden.
void QVPhotoPickerPreviewCell::showLivePhoto(const platform::photos::LivePhotoPtr &live)
{
    platform::photos::LivePhotoView *view = livePhotoView();
    view->setGeometry(m_imageView->geometry());
    view->setLivePhoto(live);
    view->show();
    view->raise();
    m_imageView->hide();
    m_scrollView->setViewForZooming(view);
    view->startPlaybackWithStyle(platform::photos::LivePhotoViewPlaybackStyle::Full);
}

// Only playback stops. The photo stays set, so isShowingLivePhoto remains true and the next
// requestHDImage plays it again.
void QVPhotoPickerPreviewCell::stopLivePhoto()
{
    if (m_livePhotoView)
        m_livePhotoView->stopPlayback();
}

// Any zoom above 1 goes back to 1. Otherwise the area to enlarge is the page divided by the
// largest zoom: 400 by 800 at 2.5 gives 160 by 320, centred on the tap.
void QVPhotoPickerPreviewCell::doubleTap(const QPointF &p)
{
    if (m_scrollView->zoomScale() > 1) {
        m_scrollView->setZoomScale(1, true);
        return;
    }
    const QSizeF page = pageSize();
    const double m = m_scrollView->maximumZoomScale();
    const QSizeF size(page.width() / m, page.height() / m);
    m_scrollView->zoomToRect(QRectF(p - QPointF(size.width() / 2, size.height() / 2), size), true);
}

bool QVPhotoPickerPreviewCell::isGifAnimating() const
{
    return m_imageView->isAnimating();
}

// Stops requests and resets the ring and play button on every call. With m_stopCancel set, GIF
// frames and the player survive this one call.
void QVPhotoPickerPreviewCell::cancelRequest()
{
    if (m_requestID != 0 && m_requestID != -1)
        ImageManager::defaultManager().cancelImageRequest(m_requestID);
    m_requestID = -1;
    if (m_remoteLoading) {
        m_imageView->cancelCurrentImageLoad();
        m_remoteLoading = false;
    }
    m_videoPlayBtn->hide();
    m_progressView->hide();
    m_progressView->setProgress(0);
    // Removing the photo makes isShowingLivePhoto false, so the next request loads it afresh. The
    // image view must become the zoom target again, or pinching would act on a hidden view.
    if (m_model && m_model->type() == QVPhotoItem::kTypeLive && isShowingLivePhoto()) {
        m_livePhotoView->setLivePhoto(nullptr);
        m_livePhotoView->hide();
        m_scrollView->setViewForZooming(m_imageView);
        m_imageView->show();
        m_livePhotoView->stopPlayback();
    }
    if (m_model && m_model->type() == QVPhotoItem::kTypeGif) {
        if (!m_stopCancel && !m_gifFrames.isEmpty()) {
            m_imageView->stopAnimating();
            m_imageView->setAnimationImages({});
            m_gifFrames.clear();
            // The animation gives way to its first frame, so the page doesn't turn blank.
            showImage(m_gifFirstFrame);
        }
    }
    if (m_model && m_model->subType() == 1 && m_player && !m_stopCancel) {
        platform::NotificationCenter::defaultCenter().removeObserver(
            this, platform::AVPlayerItemDidPlayToEndTimeNotification);
        m_player->pause();
        // Deselecting makes the next click count as play rather than pause.
        m_videoPlayBtn->setSelected(false);
        m_player->seekToTime(platform::MediaTime::make(0, 1));
        dropPlayer();
    }
    // The exemption is used up here; the owner must set it again before each call that should keep
    // the content.
    m_stopCancel = false;
}
