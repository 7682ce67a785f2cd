/*
 * Declares the cell behind one grid square and the callback it reports through. The grid's data
 * source gives a dequeued cell its manager and delegate first and then calls configPicListCell
 * with the item and the current selection state. A tap on a cloud item calls
 * startRequestICloudAsset, and its completion comes back through the delegate. When the square
 * leaves the screen the grid calls cancelRequest, since the same cell may next carry another item.
 */
#pragma once

#include "model/QVPhotoItem.h"
#include "photopicker/QVDownloadProgressView.h"
#include "platform/photos/ImageManager.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <QPointer>
#include <memory>

class QVPhotoPickerManager;
class QVPhotoPickerPicListCell;

// The callback has an empty default body, so a host overrides it only if it needs to react.
class QVPhotoPickerPicListCellDelegate {
public:
    virtual ~QVPhotoPickerPicListCellDelegate() = default;
    // A download of the shown item finished.
    virtual void picListCellRequestICloudAssetComplete(QVPhotoPickerPicListCell *cell) { Q_UNUSED(cell); }
};

// One square of the picture grid: the thumbnail with its marks (kind label on a
// gradient, numbered badge, dimming, cloud icon) and the cloud download of its item.
class QVPhotoPickerPicListCell : public platform::CollectionViewCell {
    Q_OBJECT
public:
    explicit QVPhotoPickerPicListCell(QWidget *parent = nullptr);
    ~QVPhotoPickerPicListCell() override;

    // Registration and dequeuing must use the same string, so both take it from here.
    static inline const QString kReuseIdentifier = QStringLiteral("QVPhotoPickerPicListCellId");

    // Locks the weak reference, so the result is null once the manager is gone and callers must
    // check it.
    std::shared_ptr<QVPhotoPickerManager> manager() const { return m_manager.lock(); }
    void setManager(const std::shared_ptr<QVPhotoPickerManager> &m) { m_manager = m; }
    QVPhotoPickerPicListCellDelegate *delegate() const { return m_delegate; }
    // Stored as a plain pointer without ownership: the delegate must outlive the cell or be reset
    // before it goes.
    void setDelegate(QVPhotoPickerPicListCellDelegate *d) { m_delegate = d; }
    std::shared_ptr<QVPhotoItem> photoItem() const { return m_photoItem; }
    qint32 requestID() const { return m_requestID; }
    qint32 iCloudRequestID() const { return m_iCloudRequestID; }

    platform::ImageView *imageView();
    platform::View *maskView();
    platform::Label *stateLb();
    platform::ImageView *selectStatusView();
    platform::Label *selectIndexLabel();
    platform::ImageView *iCloudIcon();
    platform::View *iCloudMaskLayer();
    platform::View *unableSelectMaskLayer();
    platform::View *bottomMaskLayer();
    QVDownloadProgressView *downloadView();

    void configPicListCell(const std::shared_ptr<QVPhotoItem> &item, unsigned selectedStatus,
                           unsigned selectedViewStatusType);
    void configSelectedStatus(bool selected, unsigned selectedViewStatusType);
    // The grid calls this right after a pick, so the tapped square changes without a reload.
    void configSelectedStatus(bool selected);
    void startRequestICloudAsset();
    void downloadError(const platform::photos::ImageRequestInfo &info);
    void cancelRequest();
    // The badge's scale while it pops (1 at rest).
    double badgeScale() const { return m_badgeScale; }

    void layoutSubviews() override;

private:
    void build();
    void placeBadge();

    std::weak_ptr<QVPhotoPickerManager> m_manager;
    QVPhotoPickerPicListCellDelegate *m_delegate = nullptr;
    // Shared ownership keeps the shown item alive even after the screen has replaced its list.
    std::shared_ptr<QVPhotoItem> m_photoItem;
    qint32 m_requestID = 0;
    qint32 m_iCloudRequestID = 0;
    platform::ImageView *m_imageView = nullptr;
    platform::View *m_maskView = nullptr;
    platform::Label *m_stateLb = nullptr;
    platform::View *m_bottomMaskLayer = nullptr;
    platform::ImageView *m_selectStatusView = nullptr;
    platform::Label *m_selectIndexLabel = nullptr;
    platform::ImageView *m_iCloudIcon = nullptr;
    platform::View *m_iCloudMaskLayer = nullptr;
    platform::View *m_unableSelectMaskLayer = nullptr;
    QVDownloadProgressView *m_downloadView = nullptr;
    double m_badgeScale = 1.0;
};
