/*
 * Checks the geometry and look of the scan overlay and the movement of its scanning line without
 * running a camera. The overlay tests set values in a view's configuration, lay it out where
 * layers are concerned, and compare frame, mask, tip and corner marks. The line tests first look
 * at the computed key points and timing, then start the animation in a host view, advance the
 * clock and read the line's position. Most expectations are tables of cases with worked numbers.
 */
#include "ScannerTestSupport.h"

#include "platform/Animations.h"
#include "platform/av/ShapeLayer.h"
#include "platform/ui/Label.h"

using namespace platform;
using namespace scannertest;

namespace {

// Compares side by side with a tolerance, since the expected fractions are rounded to four places;
// the name tells which case failed.
void expectRect(const QRectF &got, const QRectF &want, double tol, const char *what)
{
    EXPECT_NEAR(got.x(), want.x(), tol) << what;
    EXPECT_NEAR(got.y(), want.y(), tol) << what;
    EXPECT_NEAR(got.width(), want.width(), tol) << what;
    EXPECT_NEAR(got.height(), want.height(), tol) << what;
}

TEST(ScanOverlay, FrameAndRectOfInterestBySize)
{
    struct Case {
        const char *name;
        QSize size;
        double ratio;
        QRectF frame;
        QRectF interest;
    };
    // For the phone the 60-point inset leaves 375 - 120 = 255, centred at (667 - 255) / 2 = 206.
    // The fractions are of the turned camera picture, so x is 206 / 667 = 0.3088. On the tablet
    // the filled picture is 768 * 16 / 9 = 1365.3 high with 170.7 cut off at the top, so x is (188
    // + 170.7) / 1365.3 = 0.2627.
    const QList<Case> cases = {
        {"phone", {375, 667}, 1.0, {60, 206, 255, 255}, {0.3088, 0.1602, 0.3823, 0.6797}},
        {"tablet", {768, 1024}, 1.0, {60, 188, 648, 648}, {0.2627, 0.0781, 0.4746, 0.8438}},
        {"ratio 0 keeps the inset", {375, 667}, 0.0, {60, 60, 255, 547}, {}},
    };
    for (const auto &c : cases) {
        WPScanPreviewView v(QRectF(QPointF(), c.size));
        // No layout follows this change, so scanCrop and getRectOfInterest have to work from the
        // configuration as it is when they are called.
        v.configuration()->scanCropAspectRatio = c.ratio;
        expectRect(v.scanCrop(), c.frame, 1e-9, c.name);
        // The case without an expected interest leaves the rectangle null and checks the frame
        // alone.
        if (!c.interest.isNull())
            expectRect(v.getRectOfInterest(), c.interest, 1e-4, c.name);
    }
}

TEST(ScanOverlay, LayersFollowTheConfiguration)
{
    // Classic is 375 points wide while the view below has 300, so the tip label's width shows that
    // it follows the screen and not the view.
    Screen::setProfile(Screen::Profile::Classic);
    WPScanPreviewView v(QRectF(0, 0, 300, 600));
    auto c = v.configuration();
    c->maskFillColor = QColor::fromRgbF(0.2, 0.4, 0.6, 0.6);
    c->showScanCropBorder = false;
    c->scanCropBorderWidth = 3;
    v.layoutSubviews();
    // An opaque fill at the alpha as opacity; the frame a hole by the even-odd rule.
    EXPECT_EQ(v.maskLayer()->fillColor().alphaF(), 1.0);
    EXPECT_NEAR(v.maskLayer()->opacity(), 0.6, 1e-3);
    EXPECT_EQ(v.maskLayer()->fillRule(), Qt::OddEvenFill);
    EXPECT_TRUE(v.maskLayer()->containsPoint({10, 10}));
    EXPECT_FALSE(v.maskLayer()->containsPoint(v.scanCrop().center()));
    EXPECT_EQ(v.interestRectLayer()->lineWidth(), 3);
    // A hidden border keeps its line width of 3 and is only stroked in a transparent colour.
    EXPECT_EQ(v.interestRectLayer()->strokeColor().alpha(), 0);

    // The tip: measured at 280 points, as wide as the screen, above the frame.
    const QSizeF s = WPScanPreviewView::calculateTitleSizeWithString(c->tipText.string());
    EXPECT_GT(s.width(), 2);
    // The limit allows two points beyond the measuring width of 280.
    EXPECT_LE(s.width(), 282);
    // A default QSizeF is -1 by -1, so an empty text gives an invalid size and not one of 0 by 0.
    EXPECT_EQ(WPScanPreviewView::calculateTitleSizeWithString(QString()), QSizeF());
    EXPECT_EQ(v.tipTextLabel()->width(), int(Screen::width()));
    // Widget geometry is in whole points, hence the tolerance of 1.
    EXPECT_NEAR(QRectF(v.tipTextLabel()->geometry()).center().y(), v.scanCrop().y() - s.height() - 8, 1.0);
    // An empty tip leaves the label as it was; hidden stays hidden.
    c->tipText = AttributedString();
    v.layoutSubviews();
    EXPECT_EQ(v.tipTextLabel()->text(), QStringLiteral("将二维码/条形码放入取景框即可自动扫描"));
    v.hideTipView();
    c->tipText = AttributedString(QStringLiteral("新提示"));
    v.layoutSubviews();
    EXPECT_TRUE(v.tipTextLabel()->isHidden());
}

TEST(ScanOverlay, CornerMarksByAttachment)
{
    struct Case {
        WPScanAngleAttachment attachment;
        // The shift inwards from the frame's corner on both axes; a negative one moves the mark
        // outwards. With the frame's right edge at 315, -1.5 puts the right marks at 316.5.
        // Attachment 7 gets no shift.
        double d; // lw 2, bw 0.5
    };
    for (const auto &c : QList<Case>{{0, -1.5}, {1, -0.25}, {2, -0.75}, {7, 0}}) {
        WPScanPreviewView v(QRectF(0, 0, 375, 667));
        v.configuration()->angleAttachment = c.attachment;
        v.layoutSubviews();
        const QRectF f = v.scanCrop();
        EXPECT_EQ(v.topLeftAngleLayer()->position(), QPointF(f.x() + c.d, f.y() + c.d)) << c.attachment;
        EXPECT_EQ(v.topRightAngleLayer()->position(), QPointF(f.right() - c.d, f.y() + c.d));
        EXPECT_EQ(v.bottomRightAngleLayer()->position(), QPointF(f.right() - c.d, f.bottom() - c.d));
        EXPECT_EQ(v.bottomLeftAngleLayer()->position(), QPointF(f.x() + c.d, f.bottom() - c.d));
    }
    // Each mark's bars run inwards along the frame's edges from its corner.
    WPScanPreviewView v(QRectF(0, 0, 375, 667));
    v.layoutSubviews();
    const QRectF f = v.scanCrop();
    const QRectF tr = v.topRightAngleLayer()->drawnPath().boundingRect();
    // The 0.25 matches the shift of attachment 1 in the table above, and a bar is 20 long, so this
    // mark spans 295.25 to 315.25.
    EXPECT_NEAR(tr.right(), f.right() + 0.25, 1e-9);
    EXPECT_NEAR(tr.left(), f.right() + 0.25 - 20, 1e-9);
    const QRectF bl = v.bottomLeftAngleLayer()->drawnPath().boundingRect();
    EXPECT_NEAR(bl.bottom(), f.bottom() + 0.25, 1e-9);
    EXPECT_NEAR(bl.top(), f.bottom() + 0.25 - 20, 1e-9);
}

TEST(ScanOverlay, TheSameConfigurationAsksForNoLayout)
{
    WPScanPreviewView v(QRectF(0, 0, 375, 667));
    v.show();
    // Lets the layouts caused by showing the view run first, so that they are not counted against
    // setConfiguration.
    vesmar::test::pumpEvents();
    const int before = v.layoutCount();
    v.setConfiguration(v.configuration());
    vesmar::test::pumpEvents();
    EXPECT_EQ(v.layoutCount(), before);
    // Null is accepted but not stored: the view ends up with a configuration all the same and lays
    // itself out again.
    v.setConfiguration(nullptr);
    vesmar::test::pumpEvents();
    EXPECT_GT(v.layoutCount(), before);
    EXPECT_NE(v.configuration(), nullptr);
}

TEST(ScanningLine, LineSizeAndPlace)
{
    struct Case {
        const char *name;
        int suppliedWidth; // 0: made by the animation
        QRect expected;
    };
    const QRectF L(40, 100, 200, 200);
    // In a frame 200 wide at x 40, a made line keeps 2 points free on each side: x 42, width 196.
    // A supplied line of 300 is cut to 200, and one of 100 is centred at 40 + (200 - 100) / 2 =
    // 90.
    const QList<Case> cases = {
        {"made", 0, {42, 101, 196, 1}},
        {"wider narrowed", 300, {40, 101, 200, 1}},
        {"narrower centred", 100, {90, 101, 100, 1}},
    };
    for (const auto &c : cases) {
        View host;
        host.resize(375, 667);
        WPScanningLineAnimation a;
        if (c.suppliedWidth) {
            auto *line = new View;
            line->setGeometry(0, 0, c.suppliedWidth, 1);
            a.setLineView(line);
        }
        a.startAnimationInView(&host, L);
        ASSERT_NE(a.lineView(), nullptr);
        EXPECT_EQ(a.lineView()->parentWidget(), &host) << c.name;
        const auto anim = a.animationForKey(kScanPostionKeyframeValueAnimation);
        ASSERT_TRUE(anim) << c.name;
        const QRect e = c.expected;
        // The key points are the line's centre and not its corner, so all three cases start at x =
        // 140, for example 42 + 196 / 2.
        EXPECT_DOUBLE_EQ(anim->values.first().x(), e.x() + e.width() / 2.0) << c.name;
        EXPECT_EQ(a.lineView()->width(), e.width()) << c.name;
        a.stopAnimation();
        EXPECT_TRUE(a.lineView()->isHidden());
        // Taken out of the host, the line is no longer deleted along with it and can still be
        // asked for.
        EXPECT_EQ(a.lineView()->parentWidget(), nullptr);
    }
    WPScanningLineAnimation idle;
    idle.stopAnimation(); // no line yet: nothing
    EXPECT_EQ(idle.lineView(), nullptr);
}

TEST(ScanningLine, PathSpeedAndPacing)
{
    WPScanningLineAnimation a;
    const QRectF F(10, 51, 100, 1), L(10, 50, 100, 200);
    auto oneWay = a.animationForLineRect(F, L);
    QList<double> ys;
    for (auto p : oneWay.values)
        ys.append(p.y());
    // Starts at the line's own top, 51, and goes down in quarters of the 200-point height. The
    // last step stops at the frame's bottom, 50 + 200 = 250, instead of 251.
    EXPECT_EQ(ys, (QList<double>{51, 101, 151, 201, 250}));
    EXPECT_EQ(oneWay.timingFunction, WPTimingFunction::EaseInEaseOut);
    EXPECT_DOUBLE_EQ(oneWay.cycleSeconds(), 1.0);
    EXPECT_TRUE(oneWay.repeatsForever);
    a.lineAnimationType = 1;
    a.speed = 0.5;
    a.timingFunction.reset();
    auto back = a.animationForLineRect(F, L);
    ys.clear();
    for (auto p : back.values)
        ys.append(p.y());
    // There and back uses halves of the height: 51, 51 + 100, the bottom at 250, and the same way
    // up.
    EXPECT_EQ(ys, (QList<double>{51, 151, 250, 151, 51}));
    // A cycle lasts 1 / speed seconds, so 0.5 gives 2 s, and the way back is included in it.
    EXPECT_DOUBLE_EQ(back.cycleSeconds(), 2.0);
    EXPECT_EQ(back.timingFunction, WPTimingFunction::Linear);
}

// The line as the user sees it move: eased by default, linear without a timing function.
TEST(ScanningLine, TheLineMovesWithItsTiming)
{
    platform::Animations::setEnabled(true);
    const QRectF L(10, 50, 100, 200); // the centre runs from 51 down to 250
    struct Case {
        const char *name;
        bool eased;
        double speed;
        double at;   // seconds after the start
        double path; // share of the way down, of 199 points
        double tol;
    };
    // The eased curve is symmetric: 0.129 at a quarter and 0.871 at three quarters add up to 1. At
    // 1.25 s the second cycle is a quarter through, and at speed 0.5 a cycle takes 2 s, so 0.5 s
    // is a quarter as well; both expect 0.129.
    const QList<Case> cases = {
        {"eased, a tenth", true, 1.0, 0.1, 0.020, 0.02},
        {"eased, a quarter", true, 1.0, 0.25, 0.129, 0.02},
        {"eased, half", true, 1.0, 0.5, 0.5, 0.02},
        {"eased, three quarters", true, 1.0, 0.75, 0.871, 0.02},
        {"eased, again from the top", true, 1.0, 1.25, 0.129, 0.02},
        {"eased at half speed, a quarter of its 2 s", true, 0.5, 0.5, 0.129, 0.02},
        {"linear, a tenth", false, 1.0, 0.1, 0.1, 0.02},
        {"linear, a quarter", false, 1.0, 0.25, 0.25, 0.02},
        {"linear, three quarters", false, 1.0, 0.75, 0.75, 0.02},
    };
    for (const auto &c : cases) {
        View host;
        host.resize(375, 667);
        WPScanningLineAnimation a;
        a.speed = c.speed;
        if (!c.eased)
            a.timingFunction.reset();
        a.startAnimationInView(&host, L);
        Clock::advance(c.at);
        const double centre = a.lineView()->y() + a.lineView()->height() / 2.0;
        // Turns the centre into a share of the way: 0.129 * 199 is 25.7, so the centre should be
        // near 76.7. The tolerance of 0.02 is about 4 points, enough for a position rounded to
        // whole points.
        EXPECT_NEAR((centre - 51) / 199, c.path, c.tol) << c.name << ": centre at " << centre;
        a.stopAnimation();
    }
}

} // namespace
