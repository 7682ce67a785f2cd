/*
 * Shows one item of the picker's grid: its picture, a kind or duration label, the selection badge,
 * dimming, and the progress of a cloud download. The views are created on first use by their
 * getters, stacked once by build() and positioned by layoutSubviews(). configPicListCell() binds
 * an item and starts its requests. Answers can arrive after the cell has moved to another item or
 * is gone, so each callback checks a guarded pointer and the item asked for before touching a
 * view.
 */
#include "photopicker/QVPhotoPickerPicListCell.h"

#include "model/QVPhotoPickerHelper.h"
#include "photopicker/QVPhotoPickerManager.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Font.h"
#include "platform/ui/Window.h"
#include "ui/UIViewQVHUD.h"

#include <QLinearGradient>
#include <QPainter>

namespace {

// The dark gradient behind the kind label.
class GradientView : public platform::View {
public:
    using platform::View::View;

protected:
    // Clear down to 15% of the height, then darkening to alpha 89, about 35% black, at 90%. In the
    // 25 high strip that is from about 4 to 22.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0.15, QColor(0, 0, 0, 0));
        g.setColorAt(0.9, QColor(0, 0, 0, 89));
        p.fillRect(rect(), g);
    }
};

} // namespace

QVPhotoPickerPicListCell::QVPhotoPickerPicListCell(QWidget *parent)
    : platform::CollectionViewCell(kReuseIdentifier, parent)
{
    setObjectName(QStringLiteral("QVPhotoPickerPicListCell"));
    build();
}

QVPhotoPickerPicListCell::~QVPhotoPickerPicListCell()
{
    // The item is shared and can outlive the cell, so its visibility flag is taken back here.
    if (m_photoItem)
        m_photoItem->setDateCellIsVisible(false);
}

// Added from bottom to top: picture, mask with its marks, then the download view, which has to
// cover both.
void QVPhotoPickerPicListCell::build()
{
    contentView()->addSubview(imageView());
    contentView()->addSubview(maskView());
    contentView()->addSubview(downloadView());
}

platform::ImageView *QVPhotoPickerPicListCell::imageView()
{
    if (!m_imageView) {
        m_imageView = new platform::ImageView;
        m_imageView->setObjectName(QStringLiteral("imageView"));
        m_imageView->setContentMode(platform::ContentMode::ScaleAspectFill);
        m_imageView->setClipsToBounds(true);
    }
    return m_imageView;
}

platform::View *QVPhotoPickerPicListCell::maskView()
{
    if (!m_maskView) {
        m_maskView = new platform::View;
        m_maskView->setObjectName(QStringLiteral("maskView"));
        // Clicks fall through the mask and its children to what lies beneath, although it covers
        // the whole cell.
        m_maskView->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Bottom to top: gradient, cloud layer, dimming, then icon, label and badge.
        m_maskView->addSubview(bottomMaskLayer());
        m_maskView->addSubview(iCloudMaskLayer());
        m_maskView->addSubview(unableSelectMaskLayer());
        m_maskView->addSubview(iCloudIcon());
        m_maskView->addSubview(stateLb());
        m_maskView->addSubview(selectStatusView());
    }
    return m_maskView;
}

platform::View *QVPhotoPickerPicListCell::bottomMaskLayer()
{
    if (!m_bottomMaskLayer) {
        m_bottomMaskLayer = new GradientView;
        m_bottomMaskLayer->setObjectName(QStringLiteral("bottomMaskLayer"));
    }
    return m_bottomMaskLayer;
}

platform::View *QVPhotoPickerPicListCell::iCloudMaskLayer()
{
    if (!m_iCloudMaskLayer) {
        m_iCloudMaskLayer = new platform::View;
        m_iCloudMaskLayer->setObjectName(QStringLiteral("iCloudMaskLayer"));
        m_iCloudMaskLayer->setBackgroundColor(QColor(0, 0, 0, 77));
    }
    return m_iCloudMaskLayer;
}

platform::View *QVPhotoPickerPicListCell::unableSelectMaskLayer()
{
    if (!m_unableSelectMaskLayer) {
        m_unableSelectMaskLayer = new platform::View;
        m_unableSelectMaskLayer->setObjectName(QStringLiteral("unableSelectMaskLayer"));
        m_unableSelectMaskLayer->setBackgroundColor(QColor(255, 255, 255, 128));
    }
    return m_unableSelectMaskLayer;
}

platform::ImageView *QVPhotoPickerPicListCell::iCloudIcon()
{
    if (!m_iCloudIcon) {
        m_iCloudIcon = new platform::ImageView(QStringLiteral("icon_photoPicker_icloud"));
        m_iCloudIcon->setObjectName(QStringLiteral("iCloudIcon"));
    }
    return m_iCloudIcon;
}

platform::Label *QVPhotoPickerPicListCell::stateLb()
{
    if (!m_stateLb) {
        m_stateLb = new platform::Label;
        m_stateLb->setObjectName(QStringLiteral("stateLb"));
        m_stateLb->setTextColor(Qt::white);
        m_stateLb->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_stateLb->setFont(platform::Font::systemFont(12));
    }
    return m_stateLb;
}

platform::ImageView *QVPhotoPickerPicListCell::selectStatusView()
{
    if (!m_selectStatusView) {
        m_selectStatusView = new platform::ImageView(QStringLiteral("icon_photo_picker_status_normal"));
        m_selectStatusView->setObjectName(QStringLiteral("selectStatusView"));
        // The number sits inside the badge, so its frame is in the badge's coordinates and it
        // moves along with it.
        m_selectStatusView->addSubview(selectIndexLabel());
    }
    return m_selectStatusView;
}

platform::Label *QVPhotoPickerPicListCell::selectIndexLabel()
{
    if (!m_selectIndexLabel) {
        m_selectIndexLabel = new platform::Label;
        m_selectIndexLabel->setObjectName(QStringLiteral("selectIndexLabel"));
        m_selectIndexLabel->setTextAlignment(Qt::AlignCenter);
        m_selectIndexLabel->setFont(platform::Font::systemFont(14));
    }
    return m_selectIndexLabel;
}

QVDownloadProgressView *QVPhotoPickerPicListCell::downloadView()
{
    if (!m_downloadView) {
        // The cell may not have a size yet, so at least 1 by 1 is used; layoutSubviews() sets the
        // real bounds later.
        const QRect bounds(0, 0, std::max(1, width()), std::max(1, height()));
        m_downloadView = new QVDownloadProgressView(bounds);
        m_downloadView->setHidden(true);
    }
    return m_downloadView;
}

void QVPhotoPickerPicListCell::layoutSubviews()
{
    platform::CollectionViewCell::layoutSubviews();
    const QRect b = contentView()->rect();
    imageView()->setGeometry(b);
    maskView()->setGeometry(b);
    if (downloadView()->size() != b.size()) {
        // The mask path follows the cell's size the first time it is known.
        downloadView()->setGeometry(b);
        downloadView()->resetState();
    }
    // In a 90 by 90 cell the gradient starts at y 65, the cloud icon at x 65, and the label spans
    // y 72 to 90, ending 4 short of the right edge.
    bottomMaskLayer()->setGeometry(0, b.height() - 25, b.width(), 25);
    iCloudMaskLayer()->setGeometry(b);
    unableSelectMaskLayer()->setGeometry(b);
    iCloudIcon()->setGeometry(b.width() - 3 - 22, 3, 22, 16);
    stateLb()->setGeometry(0, b.height() - 18, b.width() - 4, 18);
    placeBadge();
}

// Scales the badge about a fixed centre, 12 from the right and top edges. At width 90 and scale
// 0.1 the side is 2, centred on (78, 12). A negative scale is held at 0, while one above 1 makes
// the badge larger than 20.
void QVPhotoPickerPicListCell::placeBadge()
{
    const QRect b = contentView()->rect();
    const double s = 20 * std::max(0.0, m_badgeScale);
    const QPointF c(b.width() - 2 - 10, 2 + 10);
    selectStatusView()->setFrame(QRectF(c.x() - s / 2, c.y() - s / 2, s, s));
    selectIndexLabel()->setFrame(QRectF(0, 0, s, s));
}

// Binds the cell to an item, which must not be null. Everything visible is set again in both
// directions, shown or hidden, because a reused cell still carries the state of its last item.
void QVPhotoPickerPicListCell::configPicListCell(const std::shared_ptr<QVPhotoItem> &item,
                                                 unsigned selectedStatus, unsigned selectedViewStatusType)
{
    if (const auto m = manager())
        selectIndexLabel()->setTextColor(m->configuration()->badgeNumColor());
    // Set before any request starts, since the callbacks compare against it and the badge code
    // below reads it.
    m_photoItem = item;
    // Clears the previous item's picture, so it does not linger while the new one loads.
    imageView()->setImage(QPixmap());
    // A thumbnail already held by the item fills the cell until the requested picture arrives. An
    // item without an asset makes no request and keeps this one.
    if (!item->thumbPhoto().isNull())
        imageView()->setImage(QPixmap::fromImage(item->thumbPhoto()));
    if (item->asset()) {
        QPointer<QVPhotoPickerPicListCell> self(this);
        m_requestID =
            QVPhotoPickerHelper::getPhotoImage(item, [self](const QImage &img, const PhotoItemPtr &asked) {
                // The guarded pointer turns null when the cell is destroyed, and the item differs
                // once the cell is reused; either way the late picture is dropped.
                if (self && self->m_photoItem == asked)
                    self->imageView()->setImage(QPixmap::fromImage(img));
            });
    }
    QString kind;
    if (item->type() == QVPhotoItem::kTypeGif)
        kind = QStringLiteral("GIF");
    else if (item->type() == QVPhotoItem::kTypeLive)
        kind = QStringLiteral("Live");
    else if (item->subType() == 1)
        kind = item->videoTime();
    // Decided by type rather than by the text, so a video shows its gradient even if its time is
    // empty.
    const bool showKind = item->type() == QVPhotoItem::kTypeGif || item->type() == QVPhotoItem::kTypeLive ||
                          item->subType() == 1;
    stateLb()->setText(kind);
    stateLb()->setHidden(!showKind);
    bottomMaskLayer()->setHidden(!showKind);
    configSelectedStatus(item->selected(), selectedViewStatusType);
    iCloudIcon()->setHidden(!item->isICloud());
    iCloudMaskLayer()->setHidden(!item->isICloud());
    // The status values are the manager's: 1 is full, 2 photos only, 3 videos only. With 2, an
    // unselected video is dimmed and a photo is not. Selected items stay clear whatever the
    // status.
    bool dim = false;
    if (!item->selected()) {
        if (selectedStatus == 1)
            dim = true;
        else if (selectedStatus == 2)
            dim = item->subType() == 1;
        else if (selectedStatus == 3)
            dim = item->subType() == 0;
    }
    unableSelectMaskLayer()->setHidden(!dim);
    // A download under way when the cell is bound again is picked up here: the last known progress
    // goes in first, then the request is made with this cell's callbacks.
    if (item->iCloudDownloading() && item->isICloud()) {
        downloadView()->setProgress(item->iCloudProgress());
        startRequestICloudAsset();
    } else {
        // Still marked as downloading but no longer in the cloud: the mark is out of date and is
        // dropped.
        if (item->iCloudDownloading())
            item->setICloudDownloading(false);
        downloadView()->setHidden(true);
    }
}

// Decides whether there is a badge at all. Preset 2 hides it on every item, preset 1 on videos,
// and otherwise an item still in the cloud has none.
void QVPhotoPickerPicListCell::configSelectedStatus(bool selected, unsigned selectedViewStatusType)
{
    const bool hide = selectedViewStatusType == 2 ||
                      (selectedViewStatusType == 1 && m_photoItem && m_photoItem->subType() == 1);
    if (hide) {
        selectStatusView()->setHidden(true);
        return;
    }
    selectStatusView()->setHidden(m_photoItem && m_photoItem->isICloud());
    configSelectedStatus(selected);
}

// Draws the badge as empty or numbered. Each call with true plays the spring again, including when
// a selected item is merely bound to a cell.
void QVPhotoPickerPicListCell::configSelectedStatus(bool selected)
{
    if (!selected) {
        selectStatusView()->setImageNamed(QStringLiteral("icon_photo_picker_status_normal"));
        selectIndexLabel()->setHidden(true);
        return;
    }
    selectIndexLabel()->setText(m_photoItem ? m_photoItem->selectIndexStr() : QString());
    selectIndexLabel()->setHidden(false);
    selectStatusView()->setImageNamed(QStringLiteral("icon_photo_picker_status_selected"));
    // Shrunk before the animation begins, so the badge is not seen at full size ahead of the first
    // step.
    m_badgeScale = 0.1;
    placeBadge();
    QPointer<QVPhotoPickerPicListCell> self(this);
    platform::Animator::animateSpring(0.7, 0.4, 0.4, this, [self](double v) {
        if (self) {
            // Maps the animation's 0 to 1 onto a scale of 0.1 to 1; halfway gives 0.55.
            self->m_badgeScale = 0.1 + 0.9 * v;
            self->placeBadge();
        }
    });
}

// Shows the progress view in place of the cloud marks and requests the item's data. Success goes
// to the delegate, failure to downloadError(), which brings the marks back.
void QVPhotoPickerPicListCell::startRequestICloudAsset()
{
    // A local copy keeps the item alive for the whole call, even if the cell is bound to another
    // one meanwhile.
    const auto item = m_photoItem;
    if (!item)
        return;
    downloadView()->setHidden(false);
    downloadView()->raise();
    downloadView()->startAnima();
    iCloudIcon()->setHidden(true);
    iCloudMaskLayer()->setHidden(true);
    QPointer<QVPhotoPickerPicListCell> self(this);
    // Answers count only while the cell shows the item and the request is its latest.
    auto current = [self](const PhotoItemPtr &asked) { return self && self->m_photoItem == asked; };
    // This request's own id, shared by the start and failure callbacks. If it is 7 and a restart
    // for the same item has made the member 9, the item check alone would let the cancel of 7 hide
    // the new progress; comparing ids prevents that.
    auto mine = std::make_shared<qint32>(0);
    m_iCloudRequestID = QVPhotoPickerHelper::getImageDataWithModel(
        item,
        [self, current, mine](const PhotoItemPtr &asked, qint32 id) {
            if (!current(asked))
                return;
            self->downloadView()->setHidden(false);
            // The member and the request's own copy take the same id, so they agree until a newer
            // request replaces the member.
            self->m_iCloudRequestID = id;
            *mine = id;
        },
        [self, current](const PhotoItemPtr &asked, double p) {
            if (!current(asked))
                return;
            self->downloadView()->setHidden(false);
            self->downloadView()->setProgress(p);
        },
        [self, current](const PhotoItemPtr &asked, const QByteArray &, int) {
            if (!current(asked))
                return;
            // The progress view is filled but not hidden here; what follows is left to the
            // delegate, if one is set.
            self->downloadView()->setProgress(1.0);
            if (self->m_delegate)
                self->m_delegate->picListCellRequestICloudAssetComplete(self);
        },
        [self, current, mine](const PhotoItemPtr &asked, const platform::photos::ImageRequestInfo &info) {
            if (!current(asked))
                return;
            // The cancel of a download that was started again since is not this one's end.
            if (info.cancelled && *mine != self->m_iCloudRequestID && self->m_iCloudRequestID > 0)
                return;
            self->downloadError(info);
        });
    *mine = m_iCloudRequestID;
}

// Returns the cell to its state before the download. A cancelled request does so silently; other
// failures also show a message for 1.2 seconds.
void QVPhotoPickerPicListCell::downloadError(const platform::photos::ImageRequestInfo &info)
{
    if (!info.cancelled)
        QVHUD::qv_showError(platform::Window::keyWindow(), QStringLiteral("下载失败，请重试！"), 1.2);
    downloadView()->setHidden(true);
    downloadView()->resetState();
    // The cloud marks come back only if the item is still in the cloud.
    const bool cloud = m_photoItem && m_photoItem->isICloud();
    iCloudIcon()->setHidden(!cloud);
    iCloudMaskLayer()->setHidden(!cloud);
}

// Stops the picture request and the cloud download separately; an id of 0 means none was made.
void QVPhotoPickerPicListCell::cancelRequest()
{
    if (m_requestID != 0) {
        QVPhotoPickerHelper::cancelImageRequest(m_requestID);
        m_requestID = -1;
    }
    if (m_iCloudRequestID != 0) {
        QVPhotoPickerHelper::cancelImageRequest(m_iCloudRequestID);
        // Not above 0, so the failure callback does not mistake a cancel arriving now for one of
        // an older request, and the progress view is still reset.
        m_iCloudRequestID = -1;
    }
}
