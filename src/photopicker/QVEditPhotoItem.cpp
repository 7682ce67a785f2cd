/*
 * Encodes an edited picture as PNG in memory, saves those bytes under a generated name, and
 * records the path, pixel size and byte count.
 */
#include "photopicker/QVEditPhotoItem.h"

#include "model/QVPhotoPickerHelper.h"

#include <QBuffer>

std::shared_ptr<QVEditPhotoItem> QVEditPhotoItem::factoryEditImageModel(const QImage &image)
{
    auto item = std::make_shared<QVEditPhotoItem>();
    item->m_editImage = image;
    item->m_editName = QVPhotoPickerHelper::createHashName(QStringLiteral("editIMG.PNG"));
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    image.save(&buf, "PNG");
    item->m_editPath = QVPhotoPickerHelper::saveImageData(png, item->m_editName);
    item->m_editWidth = image.width();
    item->m_editHeight = image.height();
    // Length of the encoded PNG, not of the decoded pixels.
    item->m_editSize = png.size();
    return item;
}
