#include "core/util/QVImageHelper.h"

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <algorithm>
#include <gtest/gtest.h>

namespace {
// Noise compresses badly, so the limits below really force shrinking.
QImage noise(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    QRandomGenerator rng(7);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, rng.generate() | 0xff000000u);
    return img;
}
} // namespace

TEST(QVImageHelper, CompressFitsTheLimitOrStopsShrinking)
{
    const QImage img = noise(400, 300);
    const QByteArray first = QVImageHelper::jpegData(img, 0.82);
    ASSERT_GT(first.size(), 20 * 1024);

    const QByteArray fit = QVImageHelper::qv_compressImage(img, 20);
    EXPECT_FALSE(fit.isEmpty());
    EXPECT_LE(fit.size(), 20 * 1024);
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(fit, "JPEG"));
    EXPECT_LT(decoded.width(), 400);

    // Already within the limit: the first encoding, unscaled.
    EXPECT_EQ(QVImageHelper::qv_compressImage(img, 100000), first);
    // No usable limit: the first encoding too, never an empty result.
    EXPECT_EQ(QVImageHelper::qv_compressImage(img, 0), first);
    EXPECT_EQ(QVImageHelper::qv_compressImage(img, -5), first);
    // A limit that takes a short side below one pixel: the side stays 1 and the long one
    // still shrinks; the result is never empty.
    // Either side: a tall strip keeps its width of 1 as a wide one its height.
    for (const QSize size : {QSize(3000, 3), QSize(3, 3000)}) {
        SCOPED_TRACE(size.width());
        const QImage strip = noise(size.width(), size.height());
        ASSERT_GT(QVImageHelper::jpegData(strip, 0.82).size(), 9 * 1024) << "one pass must cut 3 px to 0";
        const QByteArray tiny = QVImageHelper::qv_compressImage(strip, 1);
        EXPECT_FALSE(tiny.isEmpty());
        ASSERT_TRUE(decoded.loadFromData(tiny, "JPEG"));
        EXPECT_EQ(std::min(decoded.width(), decoded.height()), 1);
        EXPECT_LT(std::max(decoded.width(), decoded.height()), 3000);
        EXPECT_EQ(decoded.width() < decoded.height(), size.width() < size.height());
    }
    // A huge limit does not overflow into a negative byte count.
    EXPECT_EQ(QVImageHelper::qv_compressBySize(img, INT_MAX), QVImageHelper::jpegData(img, 1.0));
    EXPECT_TRUE(QVImageHelper::qv_compressImage(QImage(), 10).isEmpty());
}

TEST(QVImageHelper, CompressByQualityAndCenterCut)
{
    const QImage img = noise(200, 200);
    const QByteArray q = QVImageHelper::qv_compressByQuality(img, 15);
    EXPECT_LE(q.size(), 15 * 1024);
    // Never fits: the quality-0 encoding after the last try.
    EXPECT_EQ(QVImageHelper::qv_compressByQuality(img, 0), QVImageHelper::jpegData(img, 0));

    QImage tall(100, 300, QImage::Format_RGB32);
    tall.fill(Qt::red);
    QPainter(&tall).fillRect(0, 100, 100, 100, Qt::blue);
    const QImage cut = QVImageHelper::qv_cutCenterImage(tall, QSizeF(50, 80));
    EXPECT_EQ(cut.size(), QSize(50, 80));
    EXPECT_EQ(QColor(cut.pixel(25, 40)), QColor(Qt::blue));
    EXPECT_EQ(QColor(cut.pixel(1, 1)), QColor(Qt::blue));
}
