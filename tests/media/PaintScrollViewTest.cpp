/*
 * Checks how the paint scroll view fits a picture into a canvas, limits its zoom and keeps drawing
 * aligned with the finger. Setting a picture gives the canvas its size in points and the view its
 * zoom limit; a pinch then changes the canvas frame and the content size, while the canvas keeps
 * its own points. The expected numbers depend on a screen of 375 by 667, so the screen profile is
 * set before each test.
 */
#include "media/paint/KXBaseBrust.h"
#include "media/paint/KXPaintScrollView.h"
#include "media/paint/KXPaintView.h"
#include "media/paint/PaintPinchRecognizer.h"
#include "platform/Screen.h"
#include "platform/ui/Layer.h"
#include "tests/media/PaintTestSupport.h"

#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <gtest/gtest.h>

namespace {

class PaintScrollView : public ::testing::Test {
protected:
    void SetUp() override { platform::Screen::setProfile(platform::Screen::Profile::Classic); } // 375 x 667
    // The profile is global, so it is put back for tests that run later in the same process.
    void TearDown() override { platform::Screen::setProfile(platform::Screen::Profile::Notched); }
    // The view is 567 high, so its centre is (187.5, 283.5), but the zoom rule uses the full
    // screen height of 667.
    static std::unique_ptr<KXPaintScrollView> scrollView()
    {
        return std::make_unique<KXPaintScrollView>(QRectF(0, 0, 375, 667 - 100));
    }
};

TEST_F(PaintScrollView, CanvasSizesAndMaximumZoomOnA375By667Screen)
{
    struct Case {
        QSize picture;
        QSizeF canvas;
        double maximumZoom;
    };
    // For the first case, fitting 3000 x 4000 to the height of 567 would make it 425.25 wide, more
    // than 375, so the width decides and gives 375 x 500. Then k = 3000 x 3 / 375 = 24, and half
    // of that is 12.
    const Case cases[] = {
        {{3000, 4000}, {375, 500}, 12},    // tall and larger: by height, then by width; k 24
        {{4000, 3000}, {375, 281.25}, 16}, // wider: fit the width; k 32
        {{300, 2000}, {85.05, 567}, 2},    // too tall: fit the height
        {{200, 100}, {200, 100}, 3},       // fits: its own size; k = 667 / 100 -> 6 -> 3
        {{400, 600}, {375, 562.5}, 2},     // k 3.2 gives the floor of 2
        {{3000, 1000}, {375, 125}, 12},    // wide display: k = max(24, 667 / 125)
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.picture.width()).arg(c.picture.height()).toStdString());
        // A new view for each case, so no zoom or size carries over from the one before.
        auto sv = scrollView();
        sv->setContentImage(painttest::solidPicture(c.picture.width(), c.picture.height(), Qt::gray));
        KXPaintView *canvas = sv->paintingView();
        EXPECT_NEAR(canvas->boundsSize().width(), c.canvas.width(), 1e-9);
        EXPECT_NEAR(canvas->boundsSize().height(), c.canvas.height(), 1e-9);
        EXPECT_EQ(sv->contentSize(), canvas->boundsSize());
        EXPECT_EQ(canvas->center(), QPointF(187.5, 283.5)); // centred
        EXPECT_DOUBLE_EQ(sv->maximumZoomScale(), c.maximumZoom);
        EXPECT_DOUBLE_EQ(sv->minimumZoomScale(), 0.5);
        // The picture fills the canvas, in whole points.
        EXPECT_EQ(canvas->imageLayer()->bounds().size(),
                  QSizeF(std::trunc(c.canvas.width()), std::trunc(c.canvas.height())));
    }
}

TEST_F(PaintScrollView, MaximumZoomRule)
{
    // k = iw x 3 / dw, widened by SH / dh for wide display sizes, then halved in whole numbers.
    EXPECT_DOUBLE_EQ(KXPaintScrollView::maximumZoomScaleFor(3000, {375, 500}), 12);
    EXPECT_DOUBLE_EQ(KXPaintScrollView::maximumZoomScaleFor(400, {375, 562.5}), 2);
    EXPECT_DOUBLE_EQ(KXPaintScrollView::maximumZoomScaleFor(1200, {375, 600}), 4); // 9.6 -> 9 -> 4
    EXPECT_DOUBLE_EQ(KXPaintScrollView::maximumZoomScaleFor(100, {100, 10}), 33);  // 667 / 10
    EXPECT_DOUBLE_EQ(KXPaintScrollView::maximumZoomScaleFor(500, {375, 700}), 2);  // 4 x 0.5 is 2
    // Shows that k is cut to a whole number before it is halved: 520 x 3 / 375 is 4.16, and
    // halving that first would give 2.08.
    EXPECT_DOUBLE_EQ(KXPaintScrollView::maximumZoomScaleFor(520, {375, 700}), 2);  // 4.16 -> 4 -> 2
}

TEST_F(PaintScrollView, APinchZoomsTheCanvasWithinItsLimitsAndNeverScalesTheScrollView)
{
    auto sv = scrollView();
    sv->setContentImage(painttest::solidPicture(3000, 4000, Qt::gray)); // 375 x 500, up to 12
    KXPaintView *canvas = sv->paintingView();
    // Kept to show later that zooming changed the canvas and not the view's own frame.
    const QRect ownFrame = sv->geometry();
    paint::PaintPinchRecognizer *pinch = sv->pinchRecognizer();

    pinch->begin(QPointF(187.5, 283.5));
    pinch->change(2.0, QPointF(187.5, 283.5));
    EXPECT_DOUBLE_EQ(sv->zoomScale(), 2.0);
    EXPECT_EQ(canvas->frameF().size(), QSizeF(750, 1000));
    EXPECT_EQ(sv->contentSize(), QSizeF(750, 1000));
    EXPECT_EQ(canvas->center(), QPointF(375, 500));    // centred in its content
    EXPECT_EQ(canvas->boundsSize(), QSizeF(375, 500)); // its own points stay
    // Far beyond the limit, so the zoom stops at the 12 worked out for this picture.
    pinch->change(100, QPointF(187.5, 283.5));
    EXPECT_DOUBLE_EQ(sv->zoomScale(), 12);
    pinch->finish();

    pinch->begin(QPointF(187.5, 283.5));
    // Even from 12 this asks for only 0.12, so the minimum of 0.5 applies. The canvas is then
    // 187.5 x 250, smaller than the view, and is centred in the view instead of in its content.
    pinch->change(0.01, QPointF(187.5, 283.5));
    EXPECT_DOUBLE_EQ(sv->zoomScale(), 0.5);
    EXPECT_EQ(canvas->center(), QPointF(187.5, 283.5)); // zoomed out: centred in the view
    EXPECT_TRUE(sv->isMultipleTouchEnabled());
    EXPECT_EQ(sv->geometry(), ownFrame);
    pinch->finish();

    // The platform's zoom gesture reaches the same recogniser.
    const auto *device = QPointingDevice::primaryPointingDevice();
    // A native zoom value is a change, not a factor: 1.0 means times 1 + 1.0, which takes the zoom
    // from 0.5 to 1.0. sendEvent delivers at once, so the result can be checked without pumping
    // events.
    auto send = [&](Qt::NativeGestureType type, double value) {
        QNativeGestureEvent e(type, device, 2, QPointF(187, 283), sv->mapToGlobal(QPointF(187, 283)),
                              sv->mapToGlobal(QPointF(187, 283)), value, QPointF(), 0);
        QApplication::sendEvent(sv.get(), &e);
    };
    send(Qt::BeginNativeGesture, 0);
    send(Qt::ZoomNativeGesture, 1.0); // doubles
    send(Qt::EndNativeGesture, 0);
    EXPECT_DOUBLE_EQ(sv->zoomScale(), 1.0);
    // Also when the fingers are over the canvas.
    auto sendToCanvas = [&](Qt::NativeGestureType type, double value) {
        const QPointF at(100, 100);
        QNativeGestureEvent e(type, device, 2, at, canvas->mapToGlobal(at), canvas->mapToGlobal(at), value,
                              QPointF(), 0);
        QApplication::sendEvent(canvas, &e);
    };
    sendToCanvas(Qt::BeginNativeGesture, 0);
    sendToCanvas(Qt::ZoomNativeGesture, 0.5);
    sendToCanvas(Qt::EndNativeGesture, 0);
    EXPECT_DOUBLE_EQ(sv->zoomScale(), 1.5);
}

// The drag is given in widget points and the result is read in canvas points, so a stroke that
// ignored the zoom would land at y 100 and miss the first check.
TEST_F(PaintScrollView, DrawingOnAZoomedCanvasLandsUnderTheFinger)
{
    auto sv = scrollView();
    // This picture already fits, so at zoom 1 the canvas has the same 375 x 500 points.
    sv->setContentImage(painttest::solidPicture(375, 500, Qt::white));
    KXPaintView *canvas = sv->paintingView();
    auto pencil = KXBaseBrust::brushWithType(0);
    pencil->setLineWidth(4);
    pencil->setLineColor(Qt::red);
    canvas->setPaintBrush(pencil);
    sv->setZoomScale(2.0, QPointF(0, 0));
    // Widget point (200, 100) is canvas point (100, 50).
    painttest::dragOn(canvas, {{120, 100}, {160, 100}, {200, 100}, {240, 100}, {280, 100}});
    const QImage painted = canvas->getPaintedImage();
    EXPECT_TRUE(painttest::near(painttest::pixelAt(painted, {100, 50}), Qt::red));
    // The line is 4 wide around y 50, so y 60 is well clear of it and must still show the white
    // picture.
    EXPECT_TRUE(painttest::near(painttest::pixelAt(painted, {100, 60}), Qt::white));
}

} // namespace
