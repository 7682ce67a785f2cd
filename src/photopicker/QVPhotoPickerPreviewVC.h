/*
 * Declares the preview screen and the ways it talks to its opener: a delegate for the picker's own
 * flow and two blocks for direct mode. The opener sets the manager, the items, the start index and
 * the mode before the view loads, because the bars are built from them at that point. The manager
 * is shared, so a selection changed here is the opener's selection too. Scrolling keeps the index
 * current, and the current item follows once a page has settled.
 */
#pragma once

#include "model/QVPhotoItem.h"
#include "photopicker/QVEditPhotoItem.h"
#include "photopicker/QVPhotoPickerBarView.h"
#include "photopicker/QVPhotoPreviewPager.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

#include <QImage>
#include <QPointer>
#include <functional>
#include <memory>

class QVPhotoPickerManager;
class QVPhotoPickerPreviewCell;

// What the preview tells its opener; every operation is optional.
class QVPhotoPickerPreviewVCDelegate {
public:
    // Virtual, so an implementer deleted through this type is destroyed in full.
    virtual ~QVPhotoPickerPreviewVCDelegate() = default;
    virtual void photoPickerPreviewDidPop() {}
    virtual void photoPickerPreviewDidClickOriginalBtn() {}
    // Comes from the done button outside direct mode and from the button that replaces the toggle
    // with status type 2.
    virtual void photoPickerPreviewDidClickSendBtn() {}
    // Called with the painted picture just before the picker is dismissed. Direct mode uses
    // didTopPhotoPreviewSendEditPhotoBlock instead.
    virtual void photoPickerPreviewDidSendEdit(const QImage &image) { Q_UNUSED(image); }
    virtual void photoPickerPreviewDownLoadICloudAssetCompletePhoto(const std::shared_ptr<QVPhotoItem> &item)
    {
        Q_UNUSED(item);
    }
};

// The picker's full-screen pager over the pick: one page per item, the numbered toggle,
// the bottom bar with "原图" and done. In direct mode a host pushes it alone and gets the
// saved pictures from didTopPhotoPreviewSendPhotoBlock.
class QVPhotoPickerPreviewVC : public platform::ViewController,
                               public platform::CollectionViewDataSource,
                               public platform::CollectionViewDelegate,
                               public QVPhotoPickerBarViewDelegate {
    Q_OBJECT
public:
    using ItemPtr = std::shared_ptr<QVPhotoItem>;
    static constexpr double kPageGap = QVPhotoPreviewPager::kPageGap;

    explicit QVPhotoPickerPreviewVC(QObject *parent = nullptr);
    ~QVPhotoPickerPreviewVC() override;

    QVPhotoPickerPreviewVCDelegate *delegate() const { return m_delegate; }
    void setDelegate(QVPhotoPickerPreviewVCDelegate *d) { m_delegate = d; }
    std::shared_ptr<QVPhotoPickerManager> manager() const { return m_manager; }
    void setManager(const std::shared_ptr<QVPhotoPickerManager> &m) { m_manager = m; }
    // Gives access to the live list, not a copy. A change through it affects the item count and
    // the index checks at once, but nothing here reloads the pager for it.
    QList<ItemPtr> &modelArray() { return m_modelArray; }
    void setModelArray(const QList<ItemPtr> &items) { m_modelArray = items; }
    qint64 currentModelIndex() const { return m_currentModelIndex; }
    // Stored without a check, since the items may be set later; requestCurrentPage clamps it on
    // reading and scrolling overwrites it.
    void setCurrentModelIndex(qint64 i) { m_currentModelIndex = i; }
    bool isTopPhotoPreview() const { return m_isTopPhotoPreview; }
    void setIsTopPhotoPreview(bool on) { m_isTopPhotoPreview = on; }
    bool stopCancel() const { return m_stopCancel; }
    void setStopCancel(bool on) { m_stopCancel = on; }
    // Direct mode only: runs when the save has finished, before the preview is popped.
    std::function<void(const QList<ItemPtr> &)> didTopPhotoPreviewSendPhotoBlock;
    // Direct mode only: gets the painted picture wrapped as a new item, before the return to the
    // host.
    std::function<void(const std::shared_ptr<QVEditPhotoItem> &)> didTopPhotoPreviewSendEditPhotoBlock;

    ItemPtr currentModel() const { return m_currentModel; }
    platform::CollectionView *collectionView() const { return m_collectionView; }
    QVPhotoPickerBarView *bottomView() const { return m_bottomView; }
    platform::Button *rightBarButton() const { return m_rightBarButton; }
    platform::Label *selectIndexLabel() const { return m_selectIndexLabel; }
    // The page at an index, when the pager has made it.
    QVPhotoPickerPreviewCell *pageAt(int index) const;
    // The page index for a horizontal offset, clamped to the pages.
    static int pageIndexForOffset(double offsetX, double screenWidth, int count);

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    int preferredStatusBarStyle() const override;

    void configBottomBarStatus(qint64 index, bool freshCount);
    void setSubviewAlphaAnimate(bool animated);
    void navLeftClick();
    void navRightBtnClick();
    void navSinglePicSelectClick();

    int numberOfItemsInSection(platform::CollectionView *cv, int section) override;
    platform::CollectionViewCell *cellForItem(platform::CollectionView *cv,
                                              const platform::IndexPath &ip) override;
    void willDisplayCell(platform::CollectionView *cv, platform::CollectionViewCell *cell,
                         const platform::IndexPath &ip) override;
    void didEndDisplayingCell(platform::CollectionView *cv, platform::CollectionViewCell *cell,
                              const platform::IndexPath &ip) override;
    void scrollViewDidScroll(platform::ScrollView *scrollView) override;
    void scrollViewDidEndDecelerating(platform::ScrollView *scrollView) override;

    void bottomBarDidClickEditBtn() override;
    void bottomBarDidClickOriginalBtn() override;
    void bottomBarDidClickDoneBtn() override;

private:
    void settle();
    void requestCurrentPage(bool retry);
    void showSelectionOf(const ItemPtr &item);
    void finishDirectly();

    // Not owned and not tracked, unlike the guarded pointers below. The opener must keep it alive,
    // or reset it to nullptr, for as long as this controller can call it.
    QVPhotoPickerPreviewVCDelegate *m_delegate = nullptr;
    std::shared_ptr<QVPhotoPickerManager> m_manager;
    QList<ItemPtr> m_modelArray;
    qint64 m_currentModelIndex = 0;
    bool m_isTopPhotoPreview = false;
    bool m_stopCancel = false;
    // Null until a page is first requested or settles, and behind m_currentModelIndex during a
    // scroll. Code that needs the item early falls back to the index.
    ItemPtr m_currentModel;
    // True from the done tap in direct mode until the save reports back, so that only one save
    // runs at a time.
    bool m_processing = false;
    // The views are owned by their parents. These pointers turn null when a view is destroyed
    // first, which is what the null tests in pageAt and the bar code rely on.
    QPointer<platform::CollectionView> m_collectionView;
    QPointer<QVPhotoPickerBarView> m_bottomView;
    QPointer<platform::Button> m_rightBarButton;
    // Stays null with status type 2, where no number is shown.
    QPointer<platform::Label> m_selectIndexLabel;
};
