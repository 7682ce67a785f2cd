/*
 * Answers a few named properties of a library item and finds out what a file is from its content.
 * The probe sniffs the first 64 bytes, then asks the movie, HEIF or Qt reader for the dimensions.
 */
#include "platform/photos/Asset.h"

#include "platform/photos/MediaFiles.h"

#include <QFile>
#include <QImageReader>

namespace platform::photos {

// An unknown key gives an invalid QVariant.
QVariant Asset::valueForKey(const QString &key) const
{
    if (key == QLatin1String("filename"))
        return filename;
    if (key == QLatin1String("isCloudPlaceholder"))
        return cloudPlaceholder;
    return {};
}

AssetProbe probeFile(const QString &path)
{
    AssetProbe p;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return p;
    const QByteArray head = f.read(64);
    f.close();
    p.format = sniffFormat(head);
    if (p.format.isEmpty())
        return p;
    if (p.format == QLatin1String("MP4") || p.format == QLatin1String("MOV")) {
        const VideoInfo v = probeVideo(path);
        // The format stays filled in, but the media type remains unknown, which tells a recognised
        // container without usable video from an unrecognised file.
        if (!v.ok)
            return p;
        p.mediaType = MediaTypeVideo;
        p.pixelWidth = v.width;
        p.pixelHeight = v.height;
        p.duration = v.duration;
        return p;
    }
    p.mediaType = MediaTypeImage;
    QSize size;
    if (p.format == QLatin1String("HEIC")) {
        size = heifSize(path);
    } else {
        // The reader answers the size from the header without decoding the pixels.
        QImageReader reader(path);
        reader.setDecideFormatFromContent(true);
        size = reader.size();
    }
    p.pixelWidth = size.width();
    p.pixelHeight = size.height();
    return p;
}

} // namespace platform::photos
