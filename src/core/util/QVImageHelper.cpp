/*
 * Encodes pictures as JPEG and brings them under a size limit, either by shrinking the pixels or
 * by lowering the quality. Both routes encode through jpegData, whose empty result signals a
 * failure. The limit is a target: a result can still exceed it when the attempts run out.
 */
#include "core/util/QVImageHelper.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

QByteArray compressScaling(const QImage &image, int lengthLimit, double quality)
{
    QByteArray data = QVImageHelper::jpegData(image, quality);
    if (data.isEmpty() || lengthLimit <= 0)
        return data;
    // Widened before multiplying, since a limit of 2097152 KB or more would overflow a 32-bit int.
    const qint64 max = qint64(lengthLimit) * 1024;
    if (data.size() <= max)
        return data;
    QImage current = image;
    // Sizes only shrink, so this ends; the bound is a guard against a codec that varies.
    for (int pass = 0; pass < 64; ++pass) {
        const qint64 previous = data.size();
        // Encoded size roughly follows the pixel count, so each side takes the square root of the
        // ratio: 409600 bytes against 102400 gives 0.5, and 800x600 becomes 400x300. The max with
        // 1 keeps a side from reaching 0.
        const float s = std::sqrt(float(double(max) / double(previous)));
        const int w = std::max(1, int(current.width() * s));
        const int h = std::max(1, int(current.height() * s));
        current = current.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QByteArray next = QVImageHelper::jpegData(current, quality);
        if (next.isEmpty())
            break; // keep the last good encoding
        data = next;
        if (data.size() <= max || data.size() == previous)
            break;
        if (w == 1 && h == 1)
            break;
    }
    return data;
}

} // namespace

QByteArray QVImageHelper::jpegData(const QImage &image, double quality)
{
    if (image.isNull())
        return QByteArray();
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    // Rounding matters because a product such as 0.29 * 100 falls just below 29 and would truncate
    // to 28.
    writer.setQuality(std::clamp(int(std::lround(quality * 100)), 0, 100));
    // JPEG has no alpha: transparent parts go white, as a phone's encoder gives them.
    QImage opaque = image;
    if (image.hasAlphaChannel()) {
        opaque = QImage(image.size(), QImage::Format_RGB32);
        opaque.fill(Qt::white);
        QPainter p(&opaque);
        p.drawImage(0, 0, image);
    }
    if (!writer.write(opaque))
        return QByteArray();
    return out;
}

QByteArray QVImageHelper::qv_compressImage(const QImage &image, int lengthLimit)
{
    return compressScaling(image, lengthLimit, 0.82);
}

QByteArray QVImageHelper::qv_compressBySize(const QImage &image, int lengthLimit)
{
    return compressScaling(image, lengthLimit, 1.0);
}

QByteArray QVImageHelper::qv_compressByQuality(const QImage &image, int lengthLimit)
{
    const qint64 max = qint64(lengthLimit) * 1024;
    // Pixel dimensions stay unchanged here. With a limit of 0, every quality step is tried unless
    // an encoding fails and returns empty data.
    QByteArray data = jpegData(image, 1.0);
    // Whole steps of 0.02 so the last try is exactly quality 0.
    for (int step = 1; data.size() > max && step <= 50; ++step)
        data = jpegData(image, 1.0 - 0.02 * step);
    return data;
}

QImage QVImageHelper::qv_cutCenterImage(const QImage &image, const QSizeF &maxSize)
{
    if (image.isNull())
        return QImage();
    const int w = image.width(), h = image.height();
    // For 800x600 the square starts at x = 100 and is 600 wide; an odd difference rounds the
    // offset down.
    const QRect square =
        w <= h ? QRect(0, int(float((h - w) / 2.0)), w, w) : QRect(int(float((w - h) / 2.0)), 0, h, h);
    const QImage cut = image.copy(square);
    // At least one pixel per side, because scaling to a zero size gives a null image.
    const int tw = std::max(1, int(std::lround(maxSize.width())));
    const int th = std::max(1, int(std::lround(maxSize.height())));
    return cut.scaled(tw, th, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
