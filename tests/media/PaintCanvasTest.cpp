/*
 * Paints on a KXPaintView, either step by step on its painting layer or by drags on the view
 * itself, and checks the composed image, the strokes' own bitmap, the undo and redo flags and the
 * snapshot files. A finished stroke becomes an entry in the history of the shared
 * KXPaintImageManager, whose PNG files are written on its I/O queue. Tests that expect a file
 * therefore let that queue run dry before counting. The picture lies under a separate transparent
 * layer of strokes, so erasing and undoing leave it untouched.
 */
#include "media/paint/KXBaseBrust.h"
#include "media/paint/KXPaintImageManager.h"
#include "media/paint/KXPaintLayer.h"
#include "media/paint/KXPaintView.h"
#include "media/paint/KXPencilBrust.h"
#include "platform/Dispatch.h"
#include "platform/Screen.h"
#include "tests/media/PaintTestSupport.h"

#include <QDir>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using painttest::near;
using painttest::pixelAt;
using painttest::strokeOnLayer;

const QColor kPicture(20, 60, 200);
const QColor kRed = QColor::fromRgbF(227 / 255.0f, 0, 0);

// The canvas is new for each test, while KXPaintImageManager is one instance shared by them all.
class PaintCanvas : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the canvas exists, because the pixel sizes expected below come from this
        // scale.
        platform::Screen::setProfile(platform::Screen::Profile::Notched); // scale 3
        canvas = std::make_unique<KXPaintView>();
        canvas->setFrameF(QRectF(0, 0, 300, 400));
        // The picture is as large as the frame, so canvas points and picture points are the same
        // unless a test sets another picture.
        canvas->setBackgroundImage(painttest::solidPicture(300, 400, kPicture));
        canvas->setPaintBrush(brush(0, 6, kRed));
    }
    // The factory returns null for an unknown type and this helper does not check for it, so pass
    // only types it knows.
    static std::shared_ptr<KXBaseBrust> brush(unsigned type, double width, const QColor &c)
    {
        auto b = KXBaseBrust::brushWithType(type);
        b->setLineWidth(width);
        b->setLineColor(c);
        return b;
    }
    // Counts what is on disk at this moment; a stroke's file may still be on its way unless
    // settleStore() ran first.
    int snapshotFiles() const
    {
        return int(QDir(KXPaintImageManager::cacheFolder())
                       .entryList({QStringLiteral("*.png")}, QDir::Files)
                       .size());
    }
    void settleStore()
    {
        // The empty block takes its turn on the queue, so the writes queued before it have run
        // when this returns.
        KXPaintImageManager::sharedImageManger().imageIOQueue()->sync([] {});
    }
    KXPaintLayer *layer() const { return canvas->paintingLayer(); }
    std::unique_ptr<KXPaintView> canvas;
};

TEST_F(PaintCanvas, StrokeShowsWhereDrawnAndTheEraserGivesThePictureBack)
{
    strokeOnLayer(layer(), {{20, 100}, {80, 100}, {140, 100}, {200, 100}});
    QImage painted = canvas->getPaintedImage();
    EXPECT_TRUE(near(pixelAt(painted, {100, 100}), kRed));
    EXPECT_TRUE(near(pixelAt(painted, {100, 120}), kPicture));
    EXPECT_TRUE(near(pixelAt(painted, {100, 300}), kPicture));

    canvas->setPaintBrush(brush(1, 15, Qt::green));
    // The eraser is wider than the stroke, 15 against 6, and runs past both of its ends, so no rim
    // of red is left at the tested point.
    strokeOnLayer(layer(), {{0, 100}, {100, 100}, {250, 100}});
    painted = canvas->getPaintedImage();
    EXPECT_TRUE(near(pixelAt(painted, {100, 100}), kPicture));
    // The strokes' layer is transparent there, not green.
    EXPECT_EQ(pixelAt(layer()->bitmap(), {100, 100}).alpha(), 0);
}

TEST_F(PaintCanvas, PaintedImageIsOpaqueAtTheScreensScale)
{
    const QImage painted = canvas->getPaintedImage();
    // 300 x 400 points at scale 3.
    EXPECT_EQ(painted.size(), QSize(900, 1200));
    EXPECT_FALSE(painted.hasAlphaChannel());
    EXPECT_DOUBLE_EQ(painted.devicePixelRatio(), 3.0);
}

TEST_F(PaintCanvas, TurningBackKeepsTheWholeCurveInTheStoredStroke)
{
    canvas->setPaintBrush(brush(0, 6, kRed));
    // The curve of the turn reaches x 87.5; all of it must be in the snapshot.
    strokeOnLayer(layer(), {{50, 50}, {100, 50}, {50, 50}, {50, 90}});
    // x 85 lies on the bulge, past the midpoints at 75 between which the curve runs, so it is
    // missing if a step redraws only the box of its end points.
    EXPECT_TRUE(near(pixelAt(layer()->bitmap(), {85, 50}), kRed));
}

TEST_F(PaintCanvas, OnlyTheBrushRectIsRedrawnDuringAStroke)
{
    QList<QRectF> changed;
    canvas->layer()->setChangeHandler([&](const QRectF &r) { changed << r; });
    layer()->strokeStep(KXPaintLayer::Step::Began, QPointF(100, 100));
    layer()->strokeStep(KXPaintLayer::Step::Changed, QPointF(110, 100));
    // One rectangle for each of the two steps. Each must stay under 900 square points, where the
    // whole canvas has 120000.
    ASSERT_EQ(changed.size(), 2);
    for (const QRectF &r : changed)
        EXPECT_LT(r.width() * r.height(), 30 * 30) << r.width() << "x" << r.height();
    layer()->strokeStep(KXPaintLayer::Step::Ended, QPointF(110, 100));
    EXPECT_EQ(changed.size(), 2); // the end marks nothing more
    canvas->undo();
    ASSERT_EQ(changed.size(), 3);
    EXPECT_EQ(changed.last(), QRectF(0, 0, 300, 400)); // undo redraws it all
}

TEST_F(PaintCanvas, UndoRedoAndTheFlagsTheViewPassesOn)
{
    QList<bool> undoNotices;
    // The handler hears each value the view passes on, in order, which is what the list at the end
    // compares.
    canvas->canUndoFlag().addObserver(nullptr, [&](bool on) { undoNotices << on; });
    strokeOnLayer(layer(), {{20, 20}, {60, 20}, {100, 20}});
    EXPECT_TRUE(canvas->canUndo());
    EXPECT_FALSE(canvas->canRedo());
    canvas->undo();
    EXPECT_FALSE(canvas->canUndo());
    EXPECT_TRUE(canvas->canRedo());
    EXPECT_TRUE(near(pixelAt(canvas->getPaintedImage(), {60, 20}), kPicture));
    canvas->redo();
    EXPECT_TRUE(canvas->canUndo());
    EXPECT_FALSE(canvas->canRedo());
    EXPECT_TRUE(near(pixelAt(canvas->getPaintedImage(), {60, 20}), kRed));
    // Told on every set, also when the value stays: stroke, undo, redo, another stroke.
    strokeOnLayer(layer(), {{20, 60}, {60, 60}, {100, 60}});
    EXPECT_EQ(undoNotices, (QList<bool>{true, false, true, true}));
}

TEST_F(PaintCanvas, ANewStrokeAfterAnUndoEndsTheRedoAndRedoNeverBlanks)
{
    // From one stroke undone to the bare canvas, and from two strokes with one undone.
    for (int before : {1, 2}) {
        // With 1 the undo leads to the bare canvas, with 2 to a canvas that still shows the stroke
        // at y 20. The two leave the history at different positions, and the new stroke must cut
        // off the redo from both.
        SCOPED_TRACE(before);
        // Drops what the previous pass left, so the second pass starts from an empty history.
        canvas->clear();
        for (int i = 0; i < before; ++i)
            strokeOnLayer(layer(), {{20, 20.0 + 40 * i}, {60, 20.0 + 40 * i}, {100, 20.0 + 40 * i}});
        canvas->undo();
        ASSERT_TRUE(canvas->canRedo());
        QList<bool> redoNotices;
        const int id = canvas->canRedoFlag().addObserver(nullptr, [&](bool on) { redoNotices << on; });
        strokeOnLayer(layer(), {{20, 200}, {60, 200}, {100, 200}});
        // The flag lives on with the canvas while the list belongs to this pass, so the observer
        // goes before the list does.
        canvas->canRedoFlag().removeObserver(id);
        EXPECT_FALSE(canvas->canRedo());
        // There may be several notices; at least one must come and the last must be false.
        EXPECT_FALSE(redoNotices.isEmpty() || redoNotices.last()) << "the page hears that redo is gone";
        EXPECT_FALSE(KXPaintImageManager::sharedImageManger().canRedo());
        // With nothing to redo this call must change nothing, above all not replace the new stroke
        // by an empty bitmap.
        canvas->redo();
        const QImage painted = canvas->getPaintedImage();
        EXPECT_TRUE(near(pixelAt(painted, {60, 200}), kRed)) << "the new stroke stays";
        // The first stroke is expected only in the pass that drew two, since the undo removed the
        // only one in the other.
        EXPECT_EQ(near(pixelAt(painted, {60, 20}), kRed), before == 2);
        canvas->undo();
        EXPECT_FALSE(near(pixelAt(canvas->getPaintedImage(), {60, 200}), kRed));
        EXPECT_TRUE(canvas->canRedo());
    }
}

TEST_F(PaintCanvas, DragFromOutsideThePictureOrWithoutABrushPaintsAndStoresNothing)
{
    canvas->setFrameF(QRectF(0, 0, 300, 400));
    canvas->setBackgroundImage(painttest::solidPicture(100, 100, kPicture)); // at (100, 150)
    // Centred in the 300 x 400 canvas: (300 - 100) / 2 = 100 and (400 - 100) / 2 = 150.
    ASSERT_EQ(canvas->imageLayer()->frame(), QRectF(100, 150, 100, 100));
    const QImage before = canvas->getPaintedImage();

    // Starts outside, then crosses the picture.
    painttest::dragOn(canvas.get(), {{20, 20}, {40, 40}, {120, 170}, {150, 200}, {180, 230}});
    settleStore();
    // The starting point decides for the whole drag: (120, 170) and the points after it are on the
    // picture, yet nothing is painted.
    EXPECT_FALSE(canvas->touchShouldBegin());
    EXPECT_FALSE(canvas->canUndo());
    EXPECT_EQ(snapshotFiles(), 0);
    EXPECT_EQ(canvas->getPaintedImage(), before);

    // Starting on the picture paints, through the view's own drag routing.
    painttest::dragOn(canvas.get(), {{110, 200}, {130, 200}, {160, 200}, {190, 200}});
    settleStore();
    EXPECT_TRUE(canvas->canUndo());
    EXPECT_EQ(snapshotFiles(), 1);
    // The painted image covers the picture alone, so the canvas point (150, 200) is (50, 50) in
    // it.
    EXPECT_TRUE(near(pixelAt(canvas->getPaintedImage(), {150 - 100, 200 - 150}), kRed));

    canvas->setPaintBrush(nullptr);
    painttest::dragOn(canvas.get(), {{110, 170}, {130, 170}, {160, 170}});
    settleStore();
    // Still the one file of the drag before: without a brush no snapshot is added.
    EXPECT_EQ(snapshotFiles(), 1);
    EXPECT_EQ(KXPaintImageManager::sharedImageManger().totalOfImages(), 1u);
}

TEST_F(PaintCanvas, PictureSizesAndANewPictureClearsTheStrokes)
{
    struct Case {
        QSize picture;
        QRectF shown;
    };
    // The canvas is 300 x 400: smaller pictures at their own size, centred; larger ones
    // fitted by width, or by height, truncated to whole points.
    for (const Case &c : {Case{{200, 100}, {50, 150, 200, 100}}, Case{{600, 400}, {0, 100, 300, 200}},
                          Case{{301, 1000}, {90, 0, 120, 400}}, Case{{1000, 999}, {0, 50.5, 300, 299}}}) {
        SCOPED_TRACE(c.picture.width());
        canvas->setBackgroundImage(painttest::solidPicture(c.picture.width(), c.picture.height(), kPicture));
        // 600 x 400 is halved to 300 x 200. 301 x 1000 is scaled by 0.4 to 120.4, cut to 120,
        // leaving 90 on each side. 1000 x 999 is scaled by 0.3 to a height of 299.7, cut to 299,
        // which puts y at 50.5.
        EXPECT_EQ(canvas->imageLayer()->frame(), c.shown);
        // The strokes' layer has the size of the shown picture and starts at its corner, so
        // strokes are given in the picture layer's own coordinates.
        EXPECT_EQ(layer()->frame(), QRectF(QPointF(0, 0), c.shown.size()));
    }

    strokeOnLayer(layer(), {{20, 20}, {60, 20}});
    settleStore();
    ASSERT_EQ(snapshotFiles(), 1);
    canvas->setBackgroundImage(painttest::solidPicture(300, 400, kPicture));
    EXPECT_FALSE(canvas->canUndo());
    EXPECT_EQ(snapshotFiles(), 0);
    // An index of -1 is the bare canvas, before any stroke.
    EXPECT_EQ(KXPaintImageManager::sharedImageManger().imageIndex(), -1);

    // Undone back to the bare canvas: a new picture leaves the history alone.
    strokeOnLayer(layer(), {{20, 20}, {60, 20}});
    canvas->undo();
    canvas->setBackgroundImage(painttest::solidPicture(300, 400, kPicture));
    // The undone stroke can still be redone, and its entry is still counted.
    EXPECT_TRUE(canvas->canRedo());
    EXPECT_EQ(KXPaintImageManager::sharedImageManger().totalOfImages(), 1u);
}

TEST_F(PaintCanvas, LeavingTheScreenEmptiesTheHistory)
{
    strokeOnLayer(layer(), {{20, 20}, {60, 20}});
    strokeOnLayer(layer(), {{20, 40}, {60, 40}});
    settleStore();
    // Both files must exist first; otherwise the zero below could mean a write yet to come instead
    // of a deletion.
    ASSERT_EQ(snapshotFiles(), 2);
    canvas->removeFromSuperview();
    // Counted without settling: the files are gone by the time the removal returns.
    EXPECT_EQ(snapshotFiles(), 0);
    EXPECT_FALSE(KXPaintImageManager::sharedImageManger().canRedo());
}

} // namespace

namespace {

// The canvas redraws only what each step marks and strokes only the pieces of the path
// that reach it; what it keeps must be the whole path stroked at once.
TEST_F(PaintCanvas, StepByStepStrokeEqualsTheWholePathStrokedAtOnce)
{
    auto pencil = std::make_shared<KXPencilBrust>();
    pencil->setLineWidth(9);
    pencil->setLineColor(kRed);
    canvas->setPaintBrush(pencil);
    // The wave runs from x 20 to 285.5 and stays within 150 of y 200; the second loop goes back
    // from x 290 to 65 along y 380. All points are on the canvas, so no part of the stroke is
    // clipped.
    std::vector<QPointF> pts;
    for (int i = 0; i < 60; ++i)
        pts.emplace_back(20 + i * 4.5, 200 + 150 * std::sin(i * 0.35) * std::cos(i * 0.11));
    // Horizontal runs too: their pieces have boxes of height 0.
    for (int i = 0; i < 10; ++i)
        pts.emplace_back(290 - i * 25, 380);

    // Fed the same points as the canvas's brush but drawn once at the end, without any partial
    // redraw.
    KXPencilBrust reference;
    reference.setLineWidth(9);
    reference.setLineColor(kRed);
    layer()->strokeStep(KXPaintLayer::Step::Began, pts[0]);
    reference.beginAtPoint(pts[0]);
    // Each step is drawn at once, so its rectangle is repainted on its own. Left until later, the
    // marks could merge into one large redraw and hide a missing piece.
    layer()->displayIfNeeded();
    for (size_t i = 1; i < pts.size(); ++i) {
        layer()->strokeStep(KXPaintLayer::Step::Changed, pts[i]);
        reference.moveToPoint(pts[i]);
        layer()->displayIfNeeded();
    }
    QImage whole(layer()->backingStore().size(), QImage::Format_ARGB32_Premultiplied);
    whole.fill(Qt::transparent);
    // Lets the painter work in points, three pixels each, as the layer does.
    whole.setDevicePixelRatio(3);
    {
        // The block ends the painter before the image is read.
        QPainter p(&whole);
        reference.drawInContext(&p);
    }
    // The reference is not ended, because end() drops the path it was drawn from. The layer is,
    // because its bitmap holds the stroke for keeps only after this step.
    layer()->strokeStep(KXPaintLayer::Step::Ended, pts.back());
    const QImage kept = layer()->bitmap().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(kept.size(), whole.size());
    int differing = 0, painted = 0;
    for (int y = 0; y < kept.height(); ++y)
        for (int x = 0; x < kept.width(); ++x) {
            const QColor a = kept.pixelColor(x, y), b = whole.pixelColor(x, y);
            // Counts the painted pixels of the reference, so that the check on 10000 rules out two
            // blank images passing as equal.
            painted += b.alpha() > 0;
            differing += !near(a, b, 24);
        }
    EXPECT_GT(painted, 10000);
    // Antialiased edges may differ slightly where redraws meet. Fewer than one painted pixel in a
    // thousand may be off by more than the tolerance; with 10001 painted pixels the limit is 10,
    // so at most 9.
    EXPECT_LT(differing, painted / 1000) << differing << " of " << painted;
}

} // namespace
