/*
 * Passes video probing, first frames and HEIF decoding to the av backend, and names a data format
 * from its leading bytes without decoding anything.
 */
#include "platform/photos/MediaFiles.h"

#include "platform/av/MediaBackend.h"

namespace platform::photos {

VideoInfo probeVideo(const QString &path)
{
    const av::VideoInfo v = av::backend().probeVideo(path);
    return VideoInfo{v.ok, v.width, v.height, v.duration};
}

QImage videoFirstFrame(const QString &path)
{
    return av::backend().videoFirstFrame(path);
}

QSize heifSize(const QString &path)
{
    return av::backend().heifSize(path);
}

QImage decodeHeif(const QString &path)
{
    return av::backend().decodeHeif(path);
}

QImage decodeHeif(const QByteArray &data)
{
    return av::backend().decodeHeif(data);
}

// Looks at no more than the first 12 bytes. Shorter input is fine: the comparisons fail and the
// answer is empty.
QString sniffFormat(const QByteArray &h)
{
    auto at = [&h](int i) { return i < h.size() ? uchar(h[i]) : 0; };
    if (h.size() >= 3 && at(0) == 0xFF && at(1) == 0xD8)
        return QStringLiteral("JPEG");
    if (h.startsWith("\x89PNG"))
        return QStringLiteral("PNG");
    if (h.startsWith("GIF8"))
        return QStringLiteral("GIF");
    if (h.startsWith("II*") || h.startsWith("MM\0*"))
        return QStringLiteral("TIFF");
    // Bytes 4 to 7 hold the RIFF chunk size, so the kind is read from byte 8.
    if (h.startsWith("RIFF") && h.mid(8, 4) == "WEBP")
        return QStringLiteral("WEBP");
    // HEIC, MOV and MP4 share the "ftyp" box and differ by the brand after it. An unlisted brand,
    // such as "isom", counts as MP4.
    if (h.size() >= 12 && h.mid(4, 4) == "ftyp") {
        const QByteArray brand = h.mid(8, 4);
        if (brand == "heic" || brand == "heix" || brand == "hevc" || brand == "hevx" || brand == "mif1")
            return QStringLiteral("HEIC");
        if (brand == "qt  ")
            return QStringLiteral("MOV");
        return QStringLiteral("MP4");
    }
    return {};
}

} // namespace platform::photos
