#pragma once

#include "model/QVAlbumItem.h"
#include "model/QVPhotoItem.h"
#include "photopicker/QVEditPhotoItem.h"
#include "photopicker/QVPhotoPickerAlbumListVC.h"
#include "photopicker/QVPhotoPickerBarView.h"
#include "photopicker/QVPhotoPickerConfig.h"
#include "photopicker/QVPhotoPickerPicListCell.h"
#include "photopicker/QVPhotoPickerPreviewVC.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ViewController.h"

#include <QPointer>
#include <memory>
#include <optional>

class QVPhotoPickerManager;
namespace platform {
class AlertController;
}

// How the picker hands its results to its host; every operation is optional.
class QVPhotoPickerPicListVCDelegate {
public:
    virtual ~QVPhotoPickerPicListVCDelegate() = default;
    // The saved pictures, in the order they were selected.
    virtual void photoPickerFinishSelectPhotos(const QList<std::shared_ptr<QVPhotoItem>> &items)
    {
        Q_UNUSED(items);
    }
    virtual void
    photoPickerFinishSelectPhotosWithoutOperation(const QList<std::shared_ptr<QVPhotoItem>> &items,
                                                  bool isOriginal)
    {
        Q_UNUSED(items);
        Q_UNUSED(isOriginal);
    }
    virtual void photoPickerFinishEditPhoto(const std::shared_ptr<QVEditPhotoItem> &item) { Q_UNUSED(item); }
};

// The picker's entry screen: one album as a grid of squares, selection by tap or sweep
// within the host's limits, albums, the "原图" toggle and cloud downloads; done saves
// the selection into the user's folders and hands it to the host, cancel hands nothing.
class QVPhotoPickerPicListVC : public platform::ViewController,
                               public platform::CollectionViewDataSource,
                               public platform::CollectionViewDelegate,
                               public QVPhotoPickerAlbumListDelegate,
                               public QVPhotoPickerPicListCellDelegate,
                               public QVPhotoPickerBarViewDelegate,
                               public QVPhotoPickerPreviewVCDelegate {
    Q_OBJECT
public:
    explicit QVPhotoPickerPicListVC(QObject *parent = nullptr);
    ~QVPhotoPickerPicListVC() override;

    std::shared_ptr<QVPhotoPickerConfig> config() const { return m_config; }
    void setConfig(const std::shared_ptr<QVPhotoPickerConfig> &c) { m_config = c; }
    // Held weakly: a delegate that is also a QObject is forgotten when it goes.
    QVPhotoPickerPicListVCDelegate *delegate() const;
    void setDelegate(QVPhotoPickerPicListVCDelegate *d);
    bool isPush() const { return m_isPush; }
    void setIsPush(bool v) { m_isPush = v; }
    QList<std::shared_ptr<QVPhotoItem>> lastSelectedList() const { return m_lastSelectedList; }
    void setLastSelectedList(const QList<std::shared_ptr<QVPhotoItem>> &l) { m_lastSelectedList = l; }

    std::shared_ptr<QVPhotoPickerManager> manager() const { return m_manager; }
    std::shared_ptr<QVAlbumItem> albumItem() const { return m_albumItem; }
    QList<std::shared_ptr<QVPhotoItem>> allArray() const { return m_allArray; }
    platform::CollectionView *photoListView() const { return m_photoListView; }
    QVPhotoPickerBarView *bottomBarView() const { return m_bottomBarView; }
    platform::View *panGesView() const { return m_panGesView; }
    platform::PanGestureRecognizer *panRecognizer() const { return m_pan; }
    platform::AlertController *warningAlertCtl() const { return m_warningAlertCtl; }
    // The side of a grid square for a screen width and column count.
    static double itemSide(double screenWidth, qint64 rowCount);

    void viewDidLoad() override;
    void setupPhotoPickerManager();
    void createUI();
    void loadData();
    void getAlbumItemListWithFirstLoad(bool isFirst);
    void getPhotoList();
    int dateItem(const std::shared_ptr<QVPhotoItem> &item) const;
    // One report of the sweep: the finger's place in the grid's content.
    void onPanForSelection(platform::GestureRecognizer::State state, const QPointF &locationInGrid);
    void navLeftClick();
    void navRightClick();

    // Collection view.
    std::optional<int> numberOfSections(platform::CollectionView *cv) override;
    int numberOfItemsInSection(platform::CollectionView *cv, int section) override;
    platform::CollectionViewCell *cellForItem(platform::CollectionView *cv,
                                              const platform::IndexPath &ip) override;
    void didEndDisplayingCell(platform::CollectionView *cv, platform::CollectionViewCell *cell,
                              const platform::IndexPath &ip) override;
    void didSelectItem(platform::CollectionView *cv, const platform::IndexPath &ip) override;

    // Album list, cells, bar.
    void didAlbumListSelectAlbum(const std::shared_ptr<QVAlbumItem> &album) override;
    void picListCellRequestICloudAssetComplete(QVPhotoPickerPicListCell *cell) override;
    void bottomBarDidClickEditBtn() override;
    // The preview's report of a painted picture: the host gets it; the preview closes the picker.
    void photoPickerPreviewDidSendEdit(const QImage &image) override;
    void photoPickerPreviewDidPop() override;
    void photoPickerPreviewDidClickOriginalBtn() override;
    void photoPickerPreviewDidClickSendBtn() override;
    void
    photoPickerPreviewDownLoadICloudAssetCompletePhoto(const std::shared_ptr<QVPhotoItem> &item) override;
    // The preview over the given items, pushed onto the picker's stack.
    QVPhotoPickerPreviewVC *pushPreview(const QList<std::shared_ptr<QVPhotoItem>> &items);
    void bottomBarDidClickOriginalBtn() override;
    void bottomBarDidClickDoneBtn() override;
    std::optional<bool> bottomBarDidClickPreviewBtn() override;

private:
    void showAccessRefused();
    void showList(QList<std::shared_ptr<QVPhotoItem>> all, const std::shared_ptr<QVPhotoItem> &firstSelected);
    void tapItem(const platform::IndexPath &ip);
    void showLimitAlert(const QString &title);
    void reloadVisibleItems();
    void refreshBar();
    void layoutScreen();
    void close();
    void handOverEditedPhoto(const QImage &image);
    void finishNormally();
    void finishWithoutOperation();
    // Exports a library video at 960 x 540 into the user's video folder; null when it failed.
    void exportVideo(const std::shared_ptr<QVPhotoItem> &item, int index,
                     std::function<void(const std::shared_ptr<QVPhotoItem> &)> done);

    std::shared_ptr<QVPhotoPickerConfig> m_config;
    QVPhotoPickerPicListVCDelegate *m_delegate = nullptr;
    QPointer<QObject> m_delegateGuard;
    bool m_delegateIsObject = false;
    bool m_isPush = false;
    QList<std::shared_ptr<QVPhotoItem>> m_lastSelectedList;
    std::shared_ptr<QVPhotoPickerManager> m_manager;
    std::shared_ptr<QVAlbumItem> m_albumItem;
    QList<std::shared_ptr<QVPhotoItem>> m_allArray;
    QPointer<platform::CollectionView> m_photoListView;
    QPointer<platform::View> m_panGesView;
    QPointer<QVPhotoPickerBarView> m_bottomBarView;
    QPointer<platform::PanGestureRecognizer> m_pan;
    std::optional<platform::IndexPath> m_lastGesIndexPath;
    QPointer<platform::AlertController> m_warningAlertCtl;
    bool m_finishing = false;
};
