/*
 * Encodes bytes as a QR code through libqrencode and copies the modules into a small image.
 * Enlarging is a separate step, so one encoded image can serve several sizes.
 */
#include "platform/ui/QRCodeGenerator.h"

#include <qrencode.h>

namespace platform {

namespace {
QRecLevel toLevel(QRCodeFilter::CorrectionLevel l)
{
    switch (l) {
    case QRCodeFilter::CorrectionLevel::L:
        return QR_ECLEVEL_L;
    case QRCodeFilter::CorrectionLevel::M:
        return QR_ECLEVEL_M;
    case QRCodeFilter::CorrectionLevel::Q:
        return QR_ECLEVEL_Q;
    case QRCodeFilter::CorrectionLevel::H:
        // H leaves the switch for the shared return, which also covers a value outside the enum.
        break;
    }
    return QR_ECLEVEL_H;
}
constexpr int kQuietZone = 1;
} // namespace

QImage QRCodeFilter::outputImage(const QByteArray &message, CorrectionLevel level)
{
    if (message.isEmpty())
        return {};
    // Version 0 lets the library pick the smallest symbol that holds the data; the explicit length
    // keeps zero bytes in the message.
    QRcode *code = QRcode_encodeData(
        int(message.size()), reinterpret_cast<const unsigned char *>(message.constData()), 0, toLevel(level));
    if (!code)
        return {};
    const int modules = code->width;
    // A 21-module code gives a side of 23.
    const int side = modules + 2 * kQuietZone;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Only the lowest bit of a module's byte tells dark from light.
    for (int y = 0; y < modules; ++y)
        for (int x = 0; x < modules; ++x)
            if (code->data[y * modules + x] & 1)
                image.setPixel(x + kQuietZone, y + kQuietZone, qRgb(0, 0, 0));
    QRcode_free(code);
    return image;
}

QImage QRCodeFilter::scaledImage(const QImage &output, const QSize &size)
{
    if (output.isNull() || size.isEmpty())
        return {};
    return output.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

} // namespace platform
