/*
 * Decodes pictures only after their header has passed the size limits: both decode functions build
 * a reader and share readAdmitted, which asks admit before it reads pixels.
 */
#include "platform/ImageLimits.h"

#include <QBuffer>
#include <QImageReader>

namespace platform::ImageLimits {

bool isUsableSize(const QSize &declared)
{
    // The pixel limit also counts within the sides: 12000 x 12000 has 144,000,000 pixels and is
    // refused, 6000 x 6000 has exactly 36,000,000 and passes.
    return declared.isValid() && !declared.isEmpty() && declared.width() <= kMaxSide &&
           declared.height() <= kMaxSide && qint64(declared.width()) * declared.height() <= kMaxPixels;
}

bool admit(QImageReader &reader)
{
    return reader.canRead() && isUsableSize(reader.size());
}

namespace {
QImage readAdmitted(QImageReader &reader)
{
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    return admit(reader) ? reader.read() : QImage();
}
} // namespace

QImage decode(const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return readAdmitted(reader);
}

QImage decodeFile(const QString &path)
{
    QImageReader reader(path);
    return readAdmitted(reader);
}

} // namespace platform::ImageLimits
