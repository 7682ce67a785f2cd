// The grid's edit hand-off: one picked picture to the paint editor and the painted one
// back to the host.
#include "photopicker/PickedPictures.h"
#include "photopicker/QVEditPhotoItem.h"
#include "photopicker/QVPhotoPickerManager.h"
#include "photopicker/QVPhotoPickerPicListVC.h"

#include <QPointer>

void QVPhotoPickerPicListVC::bottomBarDidClickEditBtn()
{
    const auto selected = m_manager->selectedArray();
    if (selected.isEmpty())
        return;
    QPointer<QVPhotoPickerPicListVC> self(this);
    pickedpictures::editPicture(this, selected.first(), [self](const QImage &painted) {
        self->handOverEditedPhoto(painted);
        self->close();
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
