#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>

// JPEG data of a picture within a size limit in kilobytes, and a centred square.
class QVImageHelper {
public:
    // JPEG at quality 0.82, shrinking by the square root of the size ratio until it fits
    // or stops getting smaller. A limit of 0 or less returns the first encoding.
    static QByteArray qv_compressImage(const QImage &image, int lengthLimit);
    // The same with quality 1.0 at every encoding.
    static QByteArray qv_compressBySize(const QImage &image, int lengthLimit);
    // Quality from 1.0 down by 0.02 until it fits; at most 50 re-encodings, the last at 0.
    static QByteArray qv_compressByQuality(const QImage &image, int lengthLimit);
    // The centred square of the picture, stretched to maxSize.
    static QImage qv_cutCenterImage(const QImage &image, const QSizeF &maxSize);

    // JPEG bytes of the picture at a quality from 0 to 1.
    static QByteArray jpegData(const QImage &image, double quality);
};
