#pragma once

#include <QImage>
#include <QString>

namespace platform::photos {

// The libraries behind the photo library's files. Movie files reach FFmpeg only through
// its file protocol and its mov/mp4 demuxer, whatever their name or content claims.
struct VideoInfo {
    bool ok = false;
    int width = 0;
    int height = 0;
    double duration = 0;
};
VideoInfo probeVideo(const QString &path);
// The first picture of the movie, or a null image.
QImage videoFirstFrame(const QString &path);

// HEIC through libheif: the primary picture's size from the header, and the picture.
QSize heifSize(const QString &path);
QImage decodeHeif(const QString &path);
QImage decodeHeif(const QByteArray &data);

// The format word of data, from its first bytes ("JPEG", "PNG", "GIF", "TIFF", "HEIC",
// "MP4", "MOV", "WEBP"), or empty.
QString sniffFormat(const QByteArray &head);

} // namespace platform::photos
