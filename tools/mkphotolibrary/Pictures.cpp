/*
 * Draws test pictures and encodes them in memory as JPEG, GIF or HEIC; disk is touched in
 * writeFile alone. patternImage takes its colours and grain from the seed, so repeated runs match.
 * The encoders return their bytes to the caller, and gifData and heicData report failure or lack
 * of input as an empty array.
 */
#include "Pictures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QRandomGenerator>
#include <libheif/heif.h>

QImage patternImage(int width, int height, int seed, const QString &label)
{
    QImage img(width, height, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, width, height);
    // Hue moves 47 degrees per seed, so neighbouring pictures differ clearly. Seed 8 gives 376 %
    // 360 = 16 at the start of the gradient and 136 at its end.
    g.setColorAt(0, QColor::fromHsv((seed * 47) % 360, 160, 230));
    g.setColorAt(1, QColor::fromHsv((seed * 47 + 120) % 360, 200, 120));
    p.fillRect(img.rect(), g);
    p.setPen(QPen(QColor(255, 255, 255, 120), std::max(2, width / 80)));
    // Radii follow the width, so in a 1200x900 picture the largest ring (514) runs past the top
    // and bottom edges.
    for (int r = 1; r <= 6; ++r)
        p.drawEllipse(QPointF(width * 0.5, height * 0.5), r * width / 14.0, r * width / 14.0);
    QFont f;
    f.setPixelSize(std::max(12, height / 6));
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(img.rect(), Qt::AlignCenter, label);
    p.end();
    // Seeded, so the grain repeats too. One n from -12 to 11 goes to all three channels, which
    // changes brightness rather than colour.
    QRandomGenerator rng(quint32(seed) * 7919u + 13u);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int n = int(rng.bounded(24)) - 12;
            const QRgb c = line[x];
            line[x] = qRgb(std::clamp(qRed(c) + n, 0, 255), std::clamp(qGreen(c) + n, 0, 255),
                           std::clamp(qBlue(c) + n, 0, 255));
        }
    }
    return img;
}

QByteArray jpegWithin(const QImage &image, qint64 maxBytes)
{
    // Keeps the latest attempt, so when even quality 20 is too large the result exceeds maxBytes
    // and the caller has to check.
    QByteArray best;
    for (int q = 95; q >= 20; q -= 5) {
        QByteArray out;
        QBuffer buf(&out);
        buf.open(QIODevice::WriteOnly);
        image.save(&buf, "JPEG", q);
        best = out;
        if (out.size() <= maxBytes)
            break;
    }
    return best;
}

namespace {

// GIF stores numbers low byte first: 300 becomes 2C 01.
void put16(QByteArray &b, int v)
{
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}

} // namespace

QByteArray gifData(const QList<QImage> &frames, int delayCs)
{
    if (frames.isEmpty())
        return {};
    // The first frame sets the size for all; later frames must be at least as large, since the
    // loops read w by h pixels from each.
    const int w = frames[0].width(), h = frames[0].height();
    QByteArray b("GIF89a");
    put16(b, w);
    put16(b, h);
    b.append(char(0xF7)); // global table of 256 colours
    b.append(char(0));
    b.append(char(0));
    // A 6x7x6 colour cube.
    for (int i = 0; i < 256; ++i) {
        // The cube has 252 colours, indexed r * 42 + g * 6 + bl. Entries 252 to 255 wrap round and
        // repeat the first four, filling the table.
        const int r = (i / 42) % 6, g = (i / 6) % 7, bl = i % 6;
        b.append(char(r * 51));
        b.append(char(g * 42));
        b.append(char(bl * 51));
    }
    // The length is given because the block contains zero bytes. A loop count of 0 repeats the
    // animation forever.
    b.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    for (const QImage &frameIn : frames) {
        const QImage frame = frameIn.convertToFormat(QImage::Format_RGB32);
        b.append("\x21\xF9\x04\x00", 4);
        put16(b, delayCs);
        b.append(char(0));
        b.append(char(0));
        b.append(char(0x2C));
        put16(b, 0);
        put16(b, 0);
        put16(b, w);
        put16(b, h);
        b.append(char(0));
        // 8-bit codes with a clear code every 254 pixels keep the code width fixed at 9
        // bits; we pack them by hand.
        const int minCode = 8;
        b.append(char(minCode));
        QByteArray data;
        quint32 acc = 0;
        int bits = 0;
        // Packs codes lowest bit first. The opening clear code, 256, emits one 00 byte and leaves
        // a single 1 bit waiting in acc.
        auto putCode = [&](int code) {
            acc |= quint32(code) << bits;
            bits += 9;
            while (bits >= 8) {
                data.append(char(acc & 0xFF));
                acc >>= 8;
                bits -= 8;
            }
        };
        const int clear = 256, end = 257;
        int run = 0;
        putCode(clear);
        for (int y = 0; y < h; ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(frame.constScanLine(y));
            for (int x = 0; x < w; ++x) {
                const QRgb c = line[x];
                // White gives 5 * 42 + 6 * 6 + 5 = 251, the last colour of the cube.
                const int idx = (qRed(c) * 6 / 256) * 42 + (qGreen(c) * 7 / 256) * 6 + (qBlue(c) * 6 / 256);
                putCode(std::min(idx, 251));
                // After 250 codes a decoder has added entries 258 to 506, short of 512, where
                // codes would widen to 10 bits. The clear code empties its table in time.
                if (++run == 250) {
                    putCode(clear);
                    run = 0;
                }
            }
        }
        putCode(end);
        if (bits > 0)
            data.append(char(acc & 0xFF));
        // A block's length is one byte, so 600 bytes go out as 255, 255 and 90; a zero length ends
        // the list.
        for (int i = 0; i < data.size(); i += 255) {
            const int n = std::min<int>(255, int(data.size()) - i);
            b.append(char(n));
            b.append(data.mid(i, n));
        }
        b.append(char(0));
    }
    b.append(char(0x3B));
    return b;
}

QByteArray heicData(const QImage &imageIn)
{
    heif_context *ctx = heif_context_alloc();
    heif_encoder *enc = nullptr;
    QByteArray out;
    if (heif_context_get_encoder_for_format(ctx, heif_compression_HEVC, &enc).code == heif_error_Ok) {
        heif_encoder_set_lossy_quality(enc, 60);
        const QImage image = imageIn.convertToFormat(QImage::Format_RGB888);
        heif_image *img = nullptr;
        heif_image_create(image.width(), image.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB,
                          &img);
        heif_image_add_plane(img, heif_channel_interleaved, image.width(), image.height(), 8);
        int stride = 0;
        uint8_t *dst = heif_image_get_plane(img, heif_channel_interleaved, &stride);
        // Copied row by row, because both sides may pad their rows and the strides can differ.
        for (int y = 0; y < image.height(); ++y)
            memcpy(dst + y * stride, image.constScanLine(y), size_t(image.width()) * 3);
        if (heif_context_encode_image(ctx, img, enc, nullptr, nullptr).code == heif_error_Ok) {
            heif_writer writer;
            writer.writer_api_version = 1;
            // A lambda used as a C callback cannot capture, so out arrives through userdata.
            writer.write = [](heif_context *, const void *data, size_t size, void *userdata) {
                static_cast<QByteArray *>(userdata)->append(static_cast<const char *>(data), qsizetype(size));
                heif_error ok{heif_error_Ok, heif_suberror_Unspecified, ""};
                return ok;
            };
            heif_context_write(ctx, &writer, &out);
        }
        heif_image_release(img);
        heif_encoder_release(enc);
    }
    heif_context_free(ctx);
    return out;
}

bool writeFile(const QString &path, const QByteArray &data)
{
    // Creates album folders on demand. A short write counts as failure.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}
