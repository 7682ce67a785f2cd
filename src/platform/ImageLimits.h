#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

class QImageReader;

namespace platform {

// Pictures are decoded only when their declared size is one the screen and the upload can
// use: a small file declaring a huge picture (a decompression bomb) would cost seconds of
// decoding and hundreds of megabytes for nothing. A camera's photo (up to 36 megapixels,
// far more than the screen shows or an upload sends) still passes.
namespace ImageLimits {

constexpr int kMaxSide = 12000;
constexpr qint64 kMaxPixels = 36'000'000;

// A declared size worth decoding: known, positive and within both limits.
bool isUsableSize(const QSize &declared);
// Refuses (returns false, and leaves the reader unread) a picture whose header is unreadable
// or declares more than the limits.
bool admit(QImageReader &reader);
// The picture in the bytes or the file, decoded only when admitted; null otherwise.
QImage decode(const QByteArray &data);
QImage decodeFile(const QString &path);

} // namespace ImageLimits

} // namespace platform
