/*
 * Turns a photo's stored pixels so that they can be shown without an orientation tag. The tag
 * picks a transform, the turned image is scaled to the photo's size in points, and the result is
 * tagged up at scale 1. The input is not changed.
 */
#include "ui/UIImageFixOrientation.h"

#include <QTransform>

namespace FixOrientation {

namespace {

bool isSideways(int o)
{
    return o == ImageOrientationLeft || o == ImageOrientationRight || o == ImageOrientationLeftMirrored ||
           o == ImageOrientationRightMirrored;
}

} // namespace

QSizeF TaggedImage::size() const
{
    // A scale of 0 or less counts as 1. At scale 2, 4000 x 3000 pixels tagged right give 2000 x
    // 1500, swapped to 1500 x 2000.
    const double s = scale > 0 ? scale : 1.0;
    const QSizeF px(image.width() / s, image.height() / s);
    return isSideways(imageOrientation) ? px.transposed() : px;
}

std::optional<TaggedImage> fixOrientation(const TaggedImage &photo)
{
    if (photo.imageOrientation == ImageOrientationUp)
        return photo;
    if (photo.image.isNull() || photo.image.format() == QImage::Format_Invalid)
        return std::nullopt;

    // Pixels as stored -> pixels as shown, in the image's own (top-left) coordinates.
    QTransform t;
    // The y axis points down, so a positive angle turns clockwise. No shift is needed, because
    // QImage::transformed moves the result back to the origin.
    switch (photo.imageOrientation) {
    case ImageOrientationDown:
        t.rotate(180);
        break;
    case ImageOrientationLeft:
        t.rotate(-90);
        break;
    case ImageOrientationRight:
        t.rotate(90);
        break;
    case ImageOrientationUpMirrored:
        t.scale(-1, 1);
        break;
    case ImageOrientationDownMirrored:
        t.scale(1, -1);
        break;
    case ImageOrientationLeftMirrored:
        // the stored pixels mirrored across the main diagonal
        t = QTransform(0, 1, 1, 0, 0, 0);
        break;
    case ImageOrientationRightMirrored:
        // Mirrored across the other diagonal: (x, y) goes to (-y, -x).
        t = QTransform(0, -1, -1, 0, 0, 0);
        break;
    default:
        return std::nullopt;
    }
    QImage upright = photo.image.transformed(t, Qt::FastTransformation);
    if (upright.isNull())
        return std::nullopt;
    const QSizeF points = photo.size();
    // Fractions are cut, so a side shorter than one point becomes 0 and the answer is none.
    const QSize target(int(points.width()), int(points.height()));
    if (target.isEmpty())
        return std::nullopt;
    if (upright.size() != target)
        upright = upright.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Turning or smooth scaling may change the pixel format, so the photo's own is restored.
    if (upright.format() != photo.image.format())
        upright = upright.convertToFormat(photo.image.format());
    upright.setDevicePixelRatio(1.0);
    TaggedImage out;
    out.image = upright;
    out.imageOrientation = ImageOrientationUp;
    out.scale = 1.0;
    return out;
}

} // namespace FixOrientation
