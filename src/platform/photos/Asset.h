#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

namespace platform::photos {

enum MediaType { MediaTypeUnknown = 0, MediaTypeImage = 1, MediaTypeVideo = 2, MediaTypeAudio = 3 };

enum MediaSubtype : unsigned {
    MediaSubtypePhotoPanorama = 1,
    MediaSubtypePhotoHDR = 2,
    MediaSubtypePhotoScreenshot = 4,
    MediaSubtypePhotoLive = 8,
};

// One item of the photo library. Immutable once the library has read it; the library
// hands out shared pointers, so two fetches of the same file give the same object.
struct Asset {
    QString localIdentifier;
    QString path; // the file holding the original; may be empty for assets built by tests
    int mediaType = MediaTypeUnknown;
    unsigned mediaSubtypes = 0;
    int pixelWidth = 0;
    int pixelHeight = 0;
    double duration = 0;     // seconds, videos only
    double creationDate = 0; // seconds since 1970
    QString filename;
    QString format;                // "JPEG", "PNG", "GIF", "HEIC", "TIFF", "MP4", "MOV"
    bool cloudPlaceholder = false; // the original lives only in the cloud
    qint64 fileSize = 0;
    QString livePairPath; // the movie of a live photo

    // The key-value reading PhotoKit callers use: "filename", "isCloudPlaceholder".
    QVariant valueForKey(const QString &key) const;
};

using AssetPtr = std::shared_ptr<const Asset>;

// What the library's files are, read from their first bytes and headers only.
struct AssetProbe {
    int mediaType = MediaTypeUnknown;
    QString format;
    int pixelWidth = 0;
    int pixelHeight = 0;
    double duration = 0;
};

// Types a file by its content (never by its name) and reads its pixel size without
// decoding it; videos get their duration from the container.
AssetProbe probeFile(const QString &path);

} // namespace platform::photos
