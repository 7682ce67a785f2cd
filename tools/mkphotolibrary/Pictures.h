#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

// A picture with a pattern of its own: gradients, rings and a label, plus grain so that
// JPEG sizes are realistic.
QImage patternImage(int width, int height, int seed, const QString &label);
// JPEG data at the best quality that stays within maxBytes (or the lowest tried).
QByteArray jpegWithin(const QImage &image, qint64 maxBytes);
// An animated GIF of the frames (256-colour palette, uncompressed LZW codes).
QByteArray gifData(const QList<QImage> &frames, int delayCs);
// HEIC data through libheif; empty when no HEVC encoder is available.
QByteArray heicData(const QImage &image);
bool writeFile(const QString &path, const QByteArray &data);
