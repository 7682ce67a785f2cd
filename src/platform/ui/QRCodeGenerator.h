#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace platform {

// The platform's QR code filter, on libqrencode: the message bytes as one 8-bit segment,
// one pixel per module, black on white with a one-module quiet zone.
class QRCodeFilter {
public:
    enum class CorrectionLevel { L, M, Q, H };
    // A null image when the message is empty or does not fit a QR code.
    static QImage outputImage(const QByteArray &message, CorrectionLevel level = CorrectionLevel::H);
    // The filter's output scaled to size without smoothing, so modules stay sharp.
    static QImage scaledImage(const QImage &output, const QSize &size);
};

} // namespace platform
