#pragma once

#include "photopicker/QVPhotoItem.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

#include <QList>
#include <QPointer>
#include <functional>
#include <memory>

// The full-screen picture viewer: pages sideways through the items, titled
// "position/count"; a remote picture is loaded from its URL, a local one shown from its
// preview picture or file. Unless deletion is off, "删除" asks first, reports the index,
// and the viewer goes back once nothing is left.
namespace platform {
class ImageView;
}

class QVPhotoPreviewChooseController : public platform::ViewController, public platform::ScrollViewDelegate {
    Q_OBJECT
public:
    explicit QVPhotoPreviewChooseController(QObject *parent = nullptr);

    QList<std::shared_ptr<QVPhotoItem>> modelArray() const { return m_modelArray; }
    void setModelArray(const QList<std::shared_ptr<QVPhotoItem>> &items) { m_modelArray = items; }
    qint32 currentModelIndex() const { return m_currentModelIndex; }
    void setCurrentModelIndex(qint32 index) { m_currentModelIndex = index; }
    bool disableDelete() const { return m_disableDelete; }
    void setDisableDelete(bool on) { m_disableDelete = on; }
    // After a confirmed deletion, with the index the deleted item had.
    void setDidPreviewChooseCtlDeleteBlock(std::function<void(qint32 index)> block)
    {
        m_didPreviewChooseCtlDeleteBlock = std::move(block);
    }

    // The delete button, while it is offered.
    platform::BarButtonItem *deleteItem() const { return m_deleteItem; }
    platform::ScrollView *pageScrollView() const { return m_pages; }

    void viewDidLoad() override;
    // Paging ends on a picture: it becomes the current one.
    void scrollViewDidEndDragging(platform::ScrollView *scrollView, bool decelerate) override;
    void scrollViewDidEndDecelerating(platform::ScrollView *scrollView) override;

private:
    void showPage(int index);
    void updateTitle();
    void deleteCurrent();
    void askDeleteCurrent();
    void showItem(platform::ImageView *image, const std::shared_ptr<QVPhotoItem> &item);

    QList<std::shared_ptr<QVPhotoItem>> m_modelArray;
    qint32 m_currentModelIndex = 0;
    bool m_disableDelete = false;
    QPointer<platform::ScrollView> m_pages;
    QPointer<platform::BarButtonItem> m_deleteItem;
    int m_shown = -1;
    bool m_layingOut = false;
    std::function<void(qint32)> m_didPreviewChooseCtlDeleteBlock;
};
