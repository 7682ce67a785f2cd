/*
 * Checks styled text, masks, the back swipe, borders and text cutting mostly by their visible
 * result. render() draws a string on a white label, and lowestRow() with a colour test finds where
 * its ink ends, which turns a baseline shift into a difference of rows. Other tests read single
 * pixels, query the mask region, send mouse drags to a window or ask a label for the lines it
 * shows.
 */
#include "platform/ui/AttributedString.h"
#include "platform/ui/BezierPath.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// The lowest row holding a pixel of that colour, -1 when none.
int lowestRow(const QImage &img, const std::function<bool(QColor)> &match)
{
    for (int y = img.height() - 1; y >= 0; --y)
        for (int x = 0; x < img.width(); ++x)
            if (match(img.pixelColor(x, y)))
                return y;
    // The tests assert that their reference row is not -1 before comparing, as two misses would
    // differ by 0 and look like a match.
    return -1;
}

QImage render(const AttributedString &s)
{
    Label label;
    // White is neither red nor dark to the tests below, so only the drawn content can match.
    label.setBackgroundColor(Qt::white);
    label.resize(120, 40);
    label.setAttributedText(s);
    return label.grab().toImage();
}

bool isRed(QColor c)
{
    // Strict enough to drop soft edges: red half mixed with white has green and blue near 128.
    return c.red() > 200 && c.green() < 80 && c.blue() < 80;
}
bool isDark(QColor c)
{
    // Pure red has a lightness of about 127, so the red picture does not count as dark text.
    return c.lightness() < 100;
}

} // namespace

TEST(PlatformAdditionsTest, BaselineOffsetMovesARunAndPicturesSitInline)
{
    const QFont font = Font::systemFont(16);
    AttributedString plain;
    // Neither letter goes below the baseline, so the lowest dark row marks the baseline itself.
    plain.append("Hx", {.font = font, .color = QColor(Qt::black)});
    AttributedString lowered;
    AttributedString::Attributes low{.font = font, .color = QColor(Qt::black)};
    low.baselineOffset = -4;
    lowered.append("Hx", low);
    EXPECT_FALSE(plain.needsDocument());
    EXPECT_TRUE(lowered.needsDocument());
    const int base = lowestRow(render(plain), isDark);
    const int moved = lowestRow(render(lowered), isDark);
    ASSERT_GE(base, 0);
    // A negative offset lowers the run and rows count downwards, so -4 gives a difference of about
    // +4. The tolerance leaves room for soft glyph edges.
    EXPECT_NEAR(moved - base, 4, 1.5);

    QPixmap red(12, 12);
    red.fill(Qt::red);
    auto withPicture = [&](double offset) {
        AttributedString s;
        s.append("H", {.font = font, .color = QColor(Qt::black)});
        s.appendImage(red, QSizeF(12, 12), offset);
        s.append(" <b>x", {.font = font, .color = QColor(Qt::black)});
        return s;
    };
    const AttributedString s0 = withPicture(0);
    EXPECT_EQ(s0.string(), QString("H") + AttributedString::kAttachmentCharacter + " <b>x");
    // One letter, one attachment character and the five characters of the last run; the picture
    // counts as a single character.
    EXPECT_EQ(s0.length(), 7);
    const QImage on = render(s0), below = render(withPicture(-2));
    const int bottom = lowestRow(on, isRed);
    ASSERT_GE(bottom, 0) << "the picture is drawn";
    EXPECT_NEAR(bottom - lowestRow(on, [](QColor c) { return isDark(c) && !isRed(c); }), 0, 1.5)
        << "its bottom sits on the baseline";
    EXPECT_NEAR(lowestRow(below, isRed) - bottom, 2, 1.5);

    Label label;
    label.setAttributedText(withPicture(-2));
    EXPECT_EQ(label.text(), s0.string()) << "markup in a run stays text";
    // More than the picture's own 12 points, so the text beside it is measured as well.
    EXPECT_GT(label.sizeThatFits(QSize(200, 40)).width(), 12);
}

TEST(PlatformAdditionsTest, MaskRoundsOnlyTheChosenCornersAndSurvivesResizes)
{
    View v;
    v.resize(200, 100);
    v.setMaskPath(BezierPath::roundedRect(QRectF(0, 0, 200, 50), RectCornerTopLeft | RectCornerTopRight, 10));
    // The path is 50 high and must stay so when the view grows: the points at 48 are inside it and
    // the one at 60 is not.
    v.resize(200, 120);
    const QRegion m = v.mask();
    EXPECT_FALSE(m.contains(QPoint(0, 0)));
    EXPECT_FALSE(m.contains(QPoint(199, 0)));
    EXPECT_TRUE(m.contains(QPoint(100, 1)));
    EXPECT_TRUE(m.contains(QPoint(0, 48))) << "bottom corners stay square";
    EXPECT_TRUE(m.contains(QPoint(199, 48)));
    EXPECT_FALSE(m.contains(QPoint(100, 60))) << "nothing shows below the path";
    v.setMaskPath({});
    // For a widget, an empty region means that no mask is set, so the whole view shows again.
    EXPECT_TRUE(v.mask().isEmpty());

    // A radius of 30 is more than half of the 40-point side, so the corner arcs would overlap. The
    // corner must still be cut and the centre kept.
    const QPainterPath all = BezierPath::roundedRect(QRectF(0, 0, 40, 40), RectCornerAllCorners, 30);
    EXPECT_FALSE(all.contains(QPointF(1, 1)));
    EXPECT_TRUE(all.contains(QPointF(20, 20)));
}

TEST(PlatformAdditionsTest, BackSwipeStartsOnlyNearTheLeftEdgeWhenLimited)
{
    Window window;
    auto *nav = new NavigationController(new ViewController);
    window.setRootViewController(nav);
    window.makeKeyAndVisible();
    auto drag = [&](QWidget *on, int fromX) {
        // Moves in steps of 20 points, 260 in all, with only 2 points of vertical drift, so that
        // it reads as a sideways swipe.
        QTest::mousePress(on, Qt::LeftButton, {}, QPoint(fromX, 200));
        for (int x = fromX + 20; x <= fromX + 260; x += 20)
            QTest::mouseMove(on, QPoint(x, 202));
        QTest::mouseRelease(on, Qt::LeftButton, {}, QPoint(fromX + 260, 202));
    };
    auto *limited = new ViewController;
    limited->setInteractivePopMaxAllowedInitialDistanceToLeftEdge(40);
    nav->pushViewController(limited, false);
    // 60 is beyond the limit of 40, so the controller stays; the next drag starts at 30 and pops
    // it.
    drag(limited->view(), 60);
    EXPECT_EQ(nav->topViewController(), limited);
    drag(limited->view(), 30);
    // Lets pending events run, so that the pop can complete before the check.
    QTest::qWait(0);
    EXPECT_NE(nav->topViewController(), limited);
}

namespace {

// A light half-point border as the window shows it at one pixel per point.
TEST(PlatformAdditionsTest, AHairlineBorderShowsInItsColour)
{
    View pill;
    pill.resize(132, 44);
    pill.setBackgroundColor(Qt::white);
    pill.setBorderWidth(0.5);
    pill.setBorderColor(QColor(0xEA, 0xEA, 0xEA));
    // Half the height, so the ends are round; x = 66 is the middle of the straight top and bottom
    // edges.
    pill.setCornerRadius(22);
    const QImage img = pill.grab().toImage();
    for (const QPoint p : {QPoint(66, 0), QPoint(66, 43)}) {
        const QColor c = img.pixelColor(p);
        // A border blended half and half with white would give about 0xF4, which is over this
        // limit; the full colour is 0xEA.
        EXPECT_LE(c.red(), 0xEC) << "the top and bottom edges are drawn, not faded to white: " << p.y();
    }
    EXPECT_EQ(img.pixelColor(66, 22), QColor(Qt::white));
}

// Text that does not fit ends in an ellipsis where the label cuts it.
TEST(PlatformAdditionsTest, CutTextEndsInAnEllipsis)
{
    const QString address = QStringLiteral("安徽省合肥市蜀山区政务区天鹅湖路88号天鹅湖羽毛球馆二楼东侧入口");
    struct Case {
        const char *name;
        int lines, width, height;
        bool attributed;
        QString text;
        // The number of lines expected on show; cut tells whether the last of them must end in the
        // ellipsis.
        int shown;
        bool cut;
    };
    const QList<Case> cases = {
        {"many lines in one line's height", 0, 200, 13, false, address, 1, true},
        {"two lines of three", 2, 150, 200, false, address, 2, true},
        {"fits", 0, 200, 100, false, QStringLiteral("天鹅湖路88号"), 1, false},
        {"one styled line", 1, 200, 15, true, address, 1, true},
        {"one styled line that fits", 1, 200, 15, true, QStringLiteral("09:00-22:00"), 1, false},
    };
    for (const auto &c : cases) {
        Label label;
        label.setFont(Font::systemFont(12));
        label.setNumberOfLines(c.lines);
        label.resize(c.width, c.height);
        if (c.attributed) {
            // Opening time, then the area, as the venue card writes them.
            AttributedString s(QStringLiteral("09:00-22:00"), {.color = QColor(Qt::darkGreen)});
            // The row that repeats the opening time adds nothing and so fits. The other styled row
            // gets the long address, which must be cut.
            if (c.text != QStringLiteral("09:00-22:00"))
                s.append(QStringLiteral(" | ") + c.text, {.color = QColor(Qt::gray)});
            label.setAttributedText(s);
        } else {
            label.setText(c.text);
        }
        const QStringList shown = label.shownLines();
        // Stops the test on a wrong count, as last() below needs at least one line.
        ASSERT_EQ(shown.size(), c.shown) << c.name;
        EXPECT_EQ(shown.last().endsWith(QStringLiteral("…")), c.cut)
            << c.name << ": " << shown.last().toStdString();
        const QFontMetrics fm(label.font());
        // The ellipsis has to fit inside the width too; the extra point allows for rounding.
        for (const QString &line : shown)
            EXPECT_LE(fm.horizontalAdvance(line), c.width + 1) << c.name;
        label.grab(); // draws the same way without trouble
    }
}

} // namespace
