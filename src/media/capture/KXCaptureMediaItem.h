#pragma once

#include <QDateTime>
#include <QImage>
#include <QSizeF>
#include <QUrl>
#include <memory>

// The camera page's result: a photo (type 0) or a video (type 1).
class KXCaptureMediaItem {
public:
    int type = 0;
    QDateTime createDate;
    QUrl filePath;        // video only
    quint64 fileSize = 0; // video: bytes of the file; photo: bytes of its JPEG at 0.8
    double duration = 0;  // video: whole seconds; photo: 0 for a still picture
    QImage captureImage;  // photo only
    QSizeF resolution;
};
using KXCaptureMediaItemRef = std::shared_ptr<KXCaptureMediaItem>;
