/*
 * Drives the brushes on their own, without a canvas: points go in through beginAtPoint and
 * moveToPoint, and the results are read from the path, the redraw rectangle and the pixels of a
 * small image. A brush needs its width and colour set before the stroke begins, because the
 * factory leaves both unset. Drawing comes before end(), which drops the pencil's path. The
 * expected rectangles all follow from the points grown by half the line width.
 */
#include "media/paint/KXBaseBrust.h"
#include "media/paint/KXEraserBrust.h"
#include "media/paint/KXMosaicBrush.h"
#include "media/paint/KXPencilBrust.h"
#include "tests/media/PaintTestSupport.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

using painttest::near;

// A new QImage has uninitialised pixels, so the fill is needed before any alpha is checked.
QImage transparentCanvas(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// The painter lives only for this call, so painting has ended before the caller reads the pixels.
void drawInto(QImage &img, KXBaseBrust &brush)
{
    QPainter p(&img);
    brush.drawInContext(&p);
}

TEST(PaintBrush, FactoryMakesEachKindWithoutWidthOrColour)
{
    struct Case {
        unsigned type;
        bool pencil, eraser, mosaic, none;
    };
    // Types 0, 1 and 2 give the pencil, eraser and mosaic; 3 and 42 stand for unknown types, which
    // give null.
    for (const Case c : {Case{0, true, false, false, false}, Case{1, true, true, false, false},
                         Case{2, false, false, true, false}, Case{3, false, false, false, true},
                         Case{42, false, false, false, true}}) {
        SCOPED_TRACE(c.type);
        auto brush = KXBaseBrust::brushWithType(c.type);
        EXPECT_EQ(brush == nullptr, c.none);
        if (!brush)
            continue;
        // The eraser is a pencil.
        EXPECT_EQ(dynamic_cast<KXPencilBrust *>(brush.get()) != nullptr, c.pencil);
        EXPECT_EQ(dynamic_cast<KXEraserBrust *>(brush.get()) != nullptr, c.eraser);
        EXPECT_EQ(dynamic_cast<KXMosaicBrush *>(brush.get()) != nullptr, c.mosaic);
        EXPECT_EQ(brush->lineWidth(), 0);
        EXPECT_FALSE(brush->lineColor().isValid());
        EXPECT_FALSE(brush->needsDraw());
    }
}

TEST(PaintBrush, PencilDropsPointsCloserThanHalfItsWidth)
{
    struct Case {
        const char *what;
        double width;
        std::vector<QPointF> moves;
        std::vector<bool> accepted;
    };
    // With width 6 the threshold is 3. In the last case 1, 2 and 2.5 are too near the start at 0,
    // 3.2 is accepted, and 4 is then only 0.8 from the new accepted point.
    const std::vector<Case> cases = {
        {"below w/2", 6, {{2.9, 0}}, {false}},
        {"exactly w/2", 6, {{3, 0}}, {true}},
        {"width 0 takes every move", 0, {{0.01, 0}, {0.02, 0}}, {true, true}},
        // Small steps are measured from the same accepted point until they add up.
        {"slow moves accumulate",
         6,
         {{1, 0}, {2, 0}, {2.5, 0}, {3.2, 0}, {4, 0}},
         {false, false, false, true, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        KXPencilBrust pencil;
        pencil.setLineWidth(c.width);
        pencil.beginAtPoint(QPointF(0, 0));
        for (size_t i = 0; i < c.moves.size(); ++i) {
            // The path must grow exactly when needsDraw() says so; otherwise a piece would be
            // stored but not shown, or redrawn for nothing.
            const int before = pencil.path()->elementCount();
            pencil.moveToPoint(c.moves[i]);
            EXPECT_EQ(pencil.needsDraw(), c.accepted[i]) << i;
            EXPECT_EQ(pencil.path()->elementCount() > before, c.accepted[i]) << i;
        }
    }
}

TEST(PaintBrush, PencilTapIsARoundDotOfItsWidthAndEndsWithoutAPath)
{
    KXPencilBrust pencil;
    pencil.setLineWidth(10);
    pencil.setLineColor(Qt::red);
    pencil.beginAtPoint(QPointF(50, 50));
    EXPECT_TRUE(pencil.needsDraw());
    // The point grown by half the width: 50 - 5 = 45, with sides of 10.
    EXPECT_EQ(pencil.redrawRect(), QRectF(45, 45, 10, 10));

    QImage img = transparentCanvas(100, 100);
    drawInto(img, pencil);
    EXPECT_TRUE(near(img.pixelColor(50, 50), Qt::red));
    EXPECT_TRUE(near(img.pixelColor(50, 46), Qt::red)); // round: inside the radius on every side
    EXPECT_TRUE(near(img.pixelColor(46, 50), Qt::red));
    // The centre of this pixel is about 6.4 from (50, 50), beyond the radius of 5 though inside
    // the redraw rectangle.
    EXPECT_EQ(img.pixelColor(45, 45).alpha(), 0); // and not a square
    EXPECT_EQ(img.pixelColor(50, 57).alpha(), 0);

    pencil.end();
    EXPECT_FALSE(pencil.path().has_value());
    EXPECT_FALSE(pencil.needsDraw());
}

TEST(PaintBrush, PencilRedrawRectCoversTheWholeLastCurve)
{
    KXPencilBrust pencil;
    pencil.setLineWidth(6);
    pencil.beginAtPoint(QPointF(50, 50));
    pencil.moveToPoint(QPointF(100, 50));
    pencil.moveToPoint(QPointF(50, 50)); // turning back: the curve bulges out to x 87.5
    // A quadratic curve from midpoint 75 to midpoint 75 with its control at 100 peaks at 0.25·75 +
    // 0.5·100 + 0.25·75 = 87.5. Half the width is added on each side, so a box of the end points
    // alone would cut the bulge off.
    const QRectF r = pencil.redrawRect();
    EXPECT_GE(r.right(), 87.5 + 3);
    EXPECT_LE(r.left(), 50 - 3);
}

TEST(PaintBrush, EraserClearsWhateverItsColourAndMosaicPaintsNothing)
{
    QImage painted = transparentCanvas(60, 20);
    painted.fill(QColor(0, 0, 255));
    KXEraserBrust eraser;
    eraser.setLineWidth(8);
    eraser.setLineColor(Qt::red);
    eraser.beginAtPoint(QPointF(5, 10));
    eraser.moveToPoint(QPointF(30, 10));
    eraser.moveToPoint(QPointF(55, 10));
    drawInto(painted, eraser);
    // Alpha 0 shows that the eraser removes pixels instead of painting its red or a background
    // colour.
    EXPECT_EQ(painted.pixelColor(20, 10).alpha(), 0);
    EXPECT_TRUE(near(painted.pixelColor(20, 1), QColor(0, 0, 255))); // outside the line

    QImage before = transparentCanvas(60, 20);
    before.fill(QColor(10, 200, 30));
    QImage after = before.copy();
    KXMosaicBrush mosaic;
    mosaic.setLineWidth(10);
    mosaic.setLineColor(Qt::black);
    mosaic.beginAtPoint(QPointF(5, 5));
    mosaic.moveToPoint(QPointF(40, 15));
    // It marks the box of its points for display ...
    EXPECT_TRUE(mosaic.needsDraw());
    // The points span (5, 5) to (40, 15); half the width of 10 added on each side gives (0, 0) to
    // (45, 20).
    EXPECT_EQ(mosaic.redrawRect(), QRectF(QPointF(0, 0), QPointF(45, 20)));
    // ... and leaves the pixels as they were.
    drawInto(after, mosaic);
    EXPECT_EQ(after, before);
    mosaic.end();
    EXPECT_FALSE(mosaic.needsDraw());
}

} // namespace
