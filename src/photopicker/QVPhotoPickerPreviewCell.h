#pragma once

#include "model/QVPhotoItem.h"
#include "platform/av/Player.h"
#include "platform/photos/ImageManager.h"
#include "platform/photos/LivePhotoView.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ZoomingScrollView.h"

#include <QImage>
#include <QPointer>
#include <functional>
#include <memory>

#include "ui/QVCircleProgressView.h"
namespace platform {
class Player;
class PlayerLayer;
} // namespace platform

// One full-screen page of the preview and of the picture viewer: the item fitted to the
// page, zoom by pinch and double tap, a fast first picture at once and the large one when
// the screen asks, GIF animation, looping video behind the play button, and the ring for
// cloud and remote downloads. Everything in flight stops when the page leaves.
class QVPhotoPickerPreviewCell : public platform::CollectionViewCell {
    Q_OBJECT
public:
    using RequestID = platform::photos::ImageRequestID;

    explicit QVPhotoPickerPreviewCell(QWidget *parent = nullptr);
    ~QVPhotoPickerPreviewCell() override;

    // The fitted picture in a page: its size and the largest zoom.
    struct Fit {
        QSizeF size;
        double maximumZoomScale = 2.5;
    };
    // A zero or missing picture size fits the page itself.
    static Fit fitPicture(const QSizeF &page, const QSizeF &imageSize);

    std::shared_ptr<QVPhotoItem> model() const { return m_model; }
    void setModel(const std::shared_ptr<QVPhotoItem> &item);
    void requestHDImage();
    void cancelRequest();
    void resetScale();
    bool stopCancel() const { return m_stopCancel; }
    void setStopCancel(bool on) { m_stopCancel = on; }
    RequestID requestID() const { return m_requestID; }

    std::function<void()> cellTapClick;
    std::function<void(bool playing)> cellDidPlayVideoBtn;
    std::function<void(QVPhotoPickerPreviewCell *)> cellDownloadICloudAssetComplete;

    platform::ZoomingScrollView *scrollView() const { return m_scrollView; }
    platform::ImageView *imageView() const { return m_imageView; }
    platform::Button *videoPlayBtn() const { return m_videoPlayBtn; }
    QVCircleProgressView *progressView() const { return m_progressView; }
    platform::PlayerLayer *playerLayer() const { return m_playerLayer; }
    platform::Player *player() const { return m_player; }
    // Made on first use; in the scroll view only while it shows a live photo.
    platform::photos::LivePhotoView *livePhotoView();
    bool isShowingLivePhoto() const { return m_livePhotoView && m_livePhotoView->livePhoto(); }
    void stopLivePhoto();
    // The picture on show (the animated one's current frame for a GIF).
    QImage shownImage() const { return m_shown; }
    bool isGifAnimating() const;
    QImage gifFirstFrame() const { return m_gifFirstFrame; }

    void didPlayBtnClick();
    void pausePlayerAndShowNaviBar();
    void doubleTap(const QPointF &pointInZoomView);
    void layoutSubviews() override;

private:
    void fitToModel();
    void showImage(const QImage &image);
    void centreZoomedView();
    void loadRemotePicture();
    void makePlayer(const QString &path);
    void showLivePhoto(const platform::photos::LivePhotoPtr &live);
    void dropPlayer();
    void startICloud(RequestID id);
    void iCloudProgress(double fraction);
    void downloadICloudAssetComplete();
    QSizeF pageSize() const;
    bool isLongByPoints() const;
    bool isLongByPixels() const;

    std::shared_ptr<QVPhotoItem> m_model;
    RequestID m_requestID = -1;
    bool m_stopCancel = false;
    QList<QPixmap> m_gifFrames;
    QImage m_gifFirstFrame;
    QImage m_shown;
    bool m_remoteLoading = false;
    QPointer<platform::ZoomingScrollView> m_scrollView;
    QPointer<platform::ImageView> m_imageView;
    QPointer<platform::PlayerLayer> m_playerLayer;
    QPointer<platform::Button> m_videoPlayBtn;
    QPointer<QVCircleProgressView> m_progressView;
    QPointer<platform::Player> m_player;
    QPointer<platform::photos::LivePhotoView> m_livePhotoView;
};
