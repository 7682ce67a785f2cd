/*
 * Makes pictures of codes and sets them in landscape frames shaped like the sensor's. A card from
 * qrCard or barcodeCard goes to frameWithCard, which paints it into an upright portrait picture
 * and turns the whole by a quarter. A null card gives a bare table.
 */
#include "platform/av/CodeScene.h"

#include "platform/av/CaptureSession.h"
#include "platform/av/MediaBackend.h"

#include <QHash>
#include <QPainter>
#include <qrencode.h>

namespace platform::CodeScene {

namespace {
const QColor kTable(0x3b, 0x34, 0x2e);

QImage card(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}
} // namespace

QImage qrCard(const QString &text, int moduleSize)
{
    const QByteArray utf8 = text.toUtf8();
    // Version 0 lets the library pick the smallest symbol that fits; null comes back when the text
    // is too long.
    QRcode *code = QRcode_encodeData(
        int(utf8.size()), reinterpret_cast<const unsigned char *>(utf8.constData()), 0, QR_ECLEVEL_M);
    if (!code)
        return QImage();
    const int margin = 4;
    // The margin counts on both sides: 21 modules of 8 pixels give (21 + 8) * 8 = 232.
    const int side = (code->width + 2 * margin) * moduleSize;
    QImage img = card(side, side);
    QPainter p(&img);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // Only the lowest bit of a module's byte says black; the other bits are the library's flags.
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            if (code->data[y * code->width + x] & 1)
                p.drawRect((x + margin) * moduleSize, (y + margin) * moduleSize, moduleSize, moduleSize);
    QRcode_free(code);
    return img;
}

QImage barcodeCard(const QString &type, const QString &text, int width, int height)
{
    return av::backend().barcode(type, text, width, height);
}

QImage emptyFrame()
{
    QImage frame(CaptureSession::kFrameWidth, CaptureSession::kFrameHeight, QImage::Format_RGB32);
    frame.fill(kTable);
    return frame;
}

QImage frameWithCard(const QImage &cardImage, const QPointF &centre, double widthFraction, double degrees)
{
    // Upright picture: the sensor's height across, its width down.
    const int W = CaptureSession::kFrameHeight, H = CaptureSession::kFrameWidth;
    QImage upright(W, H, QImage::Format_RGB32);
    upright.fill(kTable);
    if (!cardImage.isNull()) {
        QPainter p(&upright);
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        // By default a 600 x 240 card becomes 0.4 * 1080 = 432 wide and 432 * 240 / 600 = 172.8
        // high.
        const double w = widthFraction * W;
        const double h = w * cardImage.height() / cardImage.width();
        p.translate(centre.x() * W, centre.y() * H);
        p.rotate(degrees);
        p.drawImage(QRectF(-w / 2, -h / 2, w, h), cardImage);
    }
    // The preview turns the sensor a quarter clockwise to show it upright; undo that.
    return upright.transformed(QTransform().rotate(-90));
}

} // namespace platform::CodeScene
