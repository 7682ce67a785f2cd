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
    return -1;
}

QImage render(const AttributedString &s)
{
    Label label;
    label.setBackgroundColor(Qt::white);
    label.resize(120, 40);
    label.setAttributedText(s);
    return label.grab().toImage();
}

bool isRed(QColor c)
{
    return c.red() > 200 && c.green() < 80 && c.blue() < 80;
}
bool isDark(QColor c)
{
    return c.lightness() < 100;
}

} // namespace

TEST(PlatformAdditionsTest, BaselineOffsetMovesARunAndPicturesSitInline)
{
    const QFont font = Font::systemFont(16);
    AttributedString plain;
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
    EXPECT_GT(label.sizeThatFits(QSize(200, 40)).width(), 12);
}

TEST(PlatformAdditionsTest, MaskRoundsOnlyTheChosenCornersAndSurvivesResizes)
{
    View v;
    v.resize(200, 100);
    v.setMaskPath(BezierPath::roundedRect(QRectF(0, 0, 200, 50), RectCornerTopLeft | RectCornerTopRight, 10));
    v.resize(200, 120);
    const QRegion m = v.mask();
    EXPECT_FALSE(m.contains(QPoint(0, 0)));
    EXPECT_FALSE(m.contains(QPoint(199, 0)));
    EXPECT_TRUE(m.contains(QPoint(100, 1)));
    EXPECT_TRUE(m.contains(QPoint(0, 48))) << "bottom corners stay square";
    EXPECT_TRUE(m.contains(QPoint(199, 48)));
    EXPECT_FALSE(m.contains(QPoint(100, 60))) << "nothing shows below the path";
    v.setMaskPath({});
    EXPECT_TRUE(v.mask().isEmpty());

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
        QTest::mousePress(on, Qt::LeftButton, {}, QPoint(fromX, 200));
        for (int x = fromX + 20; x <= fromX + 260; x += 20)
            QTest::mouseMove(on, QPoint(x, 202));
        QTest::mouseRelease(on, Qt::LeftButton, {}, QPoint(fromX + 260, 202));
    };
    auto *limited = new ViewController;
    limited->setInteractivePopMaxAllowedInitialDistanceToLeftEdge(40);
    nav->pushViewController(limited, false);
    drag(limited->view(), 60);
    EXPECT_EQ(nav->topViewController(), limited);
    drag(limited->view(), 30);
    QTest::qWait(0);
    EXPECT_NE(nav->topViewController(), limited);
}
