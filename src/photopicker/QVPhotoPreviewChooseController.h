#pragma once

#include "model/QVPhotoItem.h"
#include "photopicker/QVPhotoPreviewPager.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ViewController.h"
#include "ui/QVCustomNavigationView.h"

#include <QList>
#include <QPointer>
#include <functional>
#include <memory>

class QVPhotoPickerPreviewCell;
namespace platform {
class AlertController;
class Button;
} // namespace platform

// The app's full-screen picture viewer: one preview page per item (remote pictures load
// with the ring and the error mark, local ones show their picture), a white bar titled
// "position/count" that fades once the viewer has appeared and comes back with a tap, and,
// unless deletion is off, a delete button that asks first, reports the index and goes
// back when the only picture is deleted.
class QVPhotoPreviewChooseController : public platform::ViewController,
                                       public platform::CollectionViewDataSource,
                                       public platform::CollectionViewDelegate {
    Q_OBJECT
public:
    using ItemPtr = std::shared_ptr<QVPhotoItem>;
    static constexpr double kPageGap = QVPhotoPreviewPager::kPageGap;
    static constexpr double kBarFadeSeconds = 0.3;

    explicit QVPhotoPreviewChooseController(QObject *parent = nullptr);

    QList<ItemPtr> modelArray() const { return m_modelArray; }
    void setModelArray(const QList<ItemPtr> &items) { m_modelArray = items; }
    qint32 currentModelIndex() const { return m_currentModelIndex; }
    void setCurrentModelIndex(qint32 index) { m_currentModelIndex = index; }
    // Read once, when the view loads.
    bool disableDelete() const { return m_disableDelete; }
    void setDisableDelete(bool on) { m_disableDelete = on; }
    // After a confirmed deletion, with the index the deleted item had.
    std::function<void(qint32)> didPreviewChooseCtlDeleteBlock() const
    {
        return m_didPreviewChooseCtlDeleteBlock;
    }
    void setDidPreviewChooseCtlDeleteBlock(std::function<void(qint32 index)> block)
    {
        m_didPreviewChooseCtlDeleteBlock = std::move(block);
    }

    platform::CollectionView *collectionView() const { return m_collectionView; }
    QVCustomNavigationView *customNavigationView() const { return m_customNavigationView; }
    // The bar's delete button while it is offered, else nullptr.
    platform::Button *deleteButton() const;
    // The page at an index, when the pager has made it.
    QVPhotoPickerPreviewCell *pageAt(int index) const;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // The bar fades out when fully shown, else back in.
    void toggleNavigationView();
    // The confirmation sheet of the delete button.
    void showDeleteSheet();

    int numberOfItemsInSection(platform::CollectionView *cv, int section) override;
    platform::CollectionViewCell *cellForItem(platform::CollectionView *cv,
                                              const platform::IndexPath &ip) override;
    void willDisplayCell(platform::CollectionView *cv, platform::CollectionViewCell *cell,
                         const platform::IndexPath &ip) override;
    void didEndDisplayingCell(platform::CollectionView *cv, platform::CollectionViewCell *cell,
                              const platform::IndexPath &ip) override;
    void scrollViewDidScroll(platform::ScrollView *scrollView) override;
    void scrollViewDidEndDecelerating(platform::ScrollView *scrollView) override;

private:
    void deleteCurrent();
    void updateTitle();
    double pageStep() const;

    QList<ItemPtr> m_modelArray;
    qint32 m_currentModelIndex = 0;
    bool m_disableDelete = false;
    bool m_deleteOffered = false;
    bool m_initialOffsetSet = false;
    std::function<void(qint32)> m_didPreviewChooseCtlDeleteBlock;
    QPointer<platform::CollectionView> m_collectionView;
    QPointer<QVCustomNavigationView> m_customNavigationView;
};
