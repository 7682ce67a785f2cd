// The grid's edit hand-off: one picked picture to the paint editor and the painted one
// back to the host.
#include "media/paint/KXPaintMainController.h"
#include "model/QVPhotoPickerHelper.h"
#include "photopicker/QVEditPhotoItem.h"
#include "photopicker/QVPhotoPickerManager.h"
#include "photopicker/QVPhotoPickerPicListVC.h"
#include "platform/ui/NavigationController.h"

#include <QPointer>

void QVPhotoPickerPicListVC::bottomBarDidClickEditBtn()
{
    const auto selected = m_manager->selectedArray();
    if (selected.isEmpty())
        return;
    QPointer<QVPhotoPickerPicListVC> self(this);
    QVPhotoPickerHelper::getPhotoOriginalImage(
        selected.first(), [self](const QImage &image, const PhotoItemPtr &) {
            if (!self || image.isNull())
                return;
            platform::NavigationController *nav = self->navigationController();
            if (!nav)
                return;
            auto *editor = new KXPaintMainController;
            editor->setEditImage(image);
            nav->pushViewController(editor, true);
            editor->didClickSendPaintedImageBlock = [self](const QImage &painted) {
                if (!self)
                    return;
                self->handOverEditedPhoto(painted);
                self->close();
            };
        });
}

void QVPhotoPickerPicListVC::photoPickerPreviewDidSendEdit(const QImage &image)
{
    handOverEditedPhoto(image);
}

void QVPhotoPickerPicListVC::handOverEditedPhoto(const QImage &image)
{
    const auto item = QVEditPhotoItem::factoryEditImageModel(image);
    if (QVPhotoPickerPicListVCDelegate *d = delegate())
        d->photoPickerFinishEditPhoto(item);
}
