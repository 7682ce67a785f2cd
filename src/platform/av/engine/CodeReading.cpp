/*
 * Finds a barcode in a greyscale picture and draws barcodes from text, both through ZXing. For
 * reading, the wanted type names become a set of formats to search for, and the format found is
 * turned back into one of those same names. Drawing has its own table, keyed by a different set of
 * names, so a name from one side does not work on the other.
 */
#include "platform/av/MediaBackend.h"
#include "platform/av/engine/Engine.h"

#include <QHash>

#define ZX_USE_UTF8 1 // text() as UTF-8
#include <BitMatrix.h>
#include <MultiFormatWriter.h>
#include <ReadBarcode.h>

namespace platform::av::engine {

namespace {

// Code39 with its check digit reads as Code39; both ITF names read as ITF.
ZXing::BarcodeFormat formatFor(const QString &type)
{
    using F = ZXing::BarcodeFormat;
    static const QHash<QString, F> map = {
        {AVMetadataObjectTypeQRCode, F::QRCode},
        {AVMetadataObjectTypeUPCECode, F::UPCE},
        {AVMetadataObjectTypeCode39Code, F::Code39},
        {AVMetadataObjectTypeCode39Mod43Code, F::Code39},
        {AVMetadataObjectTypeEAN13Code, F::EAN13},
        {AVMetadataObjectTypeEAN8Code, F::EAN8},
        {AVMetadataObjectTypeCode93Code, F::Code93},
        {AVMetadataObjectTypeCode128Code, F::Code128},
        {AVMetadataObjectTypePDF417Code, F::PDF417},
        {AVMetadataObjectTypeAztecCode, F::Aztec},
        {AVMetadataObjectTypeInterleaved2of5Code, F::ITF},
        {AVMetadataObjectTypeITF14Code, F::ITF},
        {AVMetadataObjectTypeDataMatrixCode, F::DataMatrix},
    };
    // An unknown name gives None, which decodeLuminance leaves out of its search.
    return map.value(type, F::None);
}

// The type name a found format is reported under: the first chosen type mapped to it.
QString typeFor(ZXing::BarcodeFormat f, const QStringList &types)
{
    for (const auto &t : types)
        if (formatFor(t) == f)
            return t;
    return QString();
}

} // namespace

// Takes one byte of brightness per pixel, with rows stride bytes apart, and returns a list of one
// object or none. ZXing reads the pixels in place, so data must stay valid until the return.
QList<MetadataObjectRef> decodeLuminance(const uchar *data, int width, int height, int stride,
                                         const QStringList &types)
{
    ZXing::BarcodeFormats formats;
    for (const auto &t : types)
        if (formatFor(t) != ZXing::BarcodeFormat::None)
            formats |= formatFor(t);
    // ZXing takes an empty format set to mean every format, so the search must not start without a
    // known type.
    if (formats.empty() || width <= 0 || height <= 0)
        return {};
    ZXing::DecodeHints hints;
    hints.setFormats(formats).setTryHarder(true).setTryRotate(true);
    const ZXing::ImageView view(data, width, height, ZXing::ImageFormat::Lum, stride);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid())
        return {};
    auto obj = std::make_shared<MetadataObject>();
    obj->type = typeFor(result.format(), types);
    obj->machineReadable = true;
    const std::string text = result.text();
    obj->stringValue = QString::fromUtf8(text.data(), qsizetype(text.size()));
    const auto &pos = result.position();
    // The box starts inside out so that the corners pull it into shape; a tilted code gets the
    // upright box around it.
    double x0 = width, y0 = height, x1 = 0, y1 = 0;
    for (int i = 0; i < 4; ++i) {
        x0 = std::min<double>(x0, pos[i].x);
        y0 = std::min<double>(y0, pos[i].y);
        x1 = std::max<double>(x1, pos[i].x);
        y1 = std::max<double>(y1, pos[i].y);
    }
    // Bounds are fractions of the picture: corners from x 160 to 480 in a width of 640 give a left
    // edge of 0.25 and a width of 0.5.
    obj->bounds =
        QRectF(x0 / width, y0 / height, std::max(0.0, x1 - x0) / width, std::max(0.0, y1 - y0) / height);
    return {obj};
}

QImage barcode(const QString &type, const QString &text, int width, int height)
{
    using F = ZXing::BarcodeFormat;
    static const QHash<QString, F> formats = {
        {QStringLiteral("org.gs1.EAN-13"), F::EAN13},       {QStringLiteral("org.gs1.EAN-8"), F::EAN8},
        {QStringLiteral("org.iso.Code128"), F::Code128},    {QStringLiteral("org.iso.Code39"), F::Code39},
        {QStringLiteral("com.intermec.Code93"), F::Code93}, {QStringLiteral("org.gs1.UPC-E"), F::UPCE},
        {QStringLiteral("org.gs1.ITF14"), F::ITF},          {QStringLiteral("org.iso.QRCode"), F::QRCode},
    };
    const F f = formats.value(type, F::None);
    // A type without a writer gives a null image, as does text that cannot be encoded.
    if (f == F::None)
        return QImage();
    ZXing::BitMatrix m;
    try {
        m = ZXing::MultiFormatWriter(f).setMargin(20).encode(text.toStdString(), width, height);
    } catch (...) {
        return QImage(); // the writer refuses text the symbology cannot hold
    }
    // The image takes the matrix's size, as the writer can return more than was asked for when the
    // code and its margin need it.
    QImage img(m.width(), m.height(), QImage::Format_RGB32);
    img.fill(Qt::white);
    for (int y = 0; y < m.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < m.width(); ++x)
            if (m.get(x, y))
                row[x] = qRgb(0, 0, 0);
    }
    return img;
}

} // namespace platform::av::engine
