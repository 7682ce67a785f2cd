/*
 * Checks three independent pieces by their numbers: where the navigation bar puts its controls and
 * which callbacks it runs, which shapes the progress circle draws, and how a tagged photo is
 * turned upright. The views are built directly and read back through their geometry or paths. The
 * photo tests use tiny images whose pixels show which way they were turned.
 */
#include "platform/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "ui/QVCircleProgressView.h"
#include "ui/QVCustomNavigationView.h"
#include "ui/UIColorTheme.h"
#include "ui/UIImageFixOrientation.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(QVCustomNavigationView, ControlsAlongTheBottomEdge)
{
    QVCustomNavigationView bar(QStringLiteral("扫一扫"), 1);
    bar.resize(375, 88);
    bar.show();
    // The buttons are 44 by 44 on the bottom edge: y = 88 - 44 = 44, and the right one starts at
    // 375 - 5 - 44 = 326.
    EXPECT_EQ(bar.backBtn()->geometry(), QRect(5, 44, 44, 44));
    EXPECT_EQ(bar.rightBtn()->geometry(), QRect(326, 44, 44, 44));
    EXPECT_TRUE(bar.rightBtn()->isHidden());
    const QRect title = bar.titleLabel()->geometry();
    EXPECT_EQ(title.left(), 54);
    // The title fills the space between the buttons with 5 on each side: from 5 + 44 + 5 = 54 to
    // 326 - 5 = 321.
    EXPECT_EQ(title.right() + 1, 321);
    EXPECT_EQ(title.height(), 25);
    // A title 25 high cannot sit exactly in the middle of 44, since 19 is left over, so one point
    // of difference is allowed.
    EXPECT_NEAR(title.center().y(), bar.backBtn()->geometry().center().y(), 1);
    EXPECT_EQ(bar.titleLabel()->textColor(), QColor(Qt::white));
    QTest::mouseClick(bar.backBtn(), Qt::LeftButton); // no callback: nothing

    int backs = 0, rights = 0;
    QVCustomNavigationView dark(QString(), 2); // any style but 1 is the dark one
    dark.resize(375, 64);
    dark.show();
    EXPECT_EQ(dark.titleLabel()->textColor(), Theme::textBlackColor());
    dark.setDidClickBackBtnBlock([&] { ++backs; });
    dark.setDidClickRightBtnBlock([&] { ++rights; });
    dark.setupRightBtnWithNormalImage(QStringLiteral("icon_nav_back_normal"),
                                      QStringLiteral("icon_nav_back_high"));
    // Setting its images is what brings the right button out; in the first bar it stayed hidden.
    EXPECT_FALSE(dark.rightBtn()->isHidden());
    QTest::mouseClick(dark.backBtn(), Qt::LeftButton);
    QTest::mouseClick(dark.rightBtn(), Qt::LeftButton);
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(rights, 1);

    platform::Screen::setProfile(platform::Screen::Profile::Classic);
    EXPECT_EQ(QVCustomNavigationView::barHeight(), 64);
    platform::Screen::setProfile(platform::Screen::Profile::Notched);
    EXPECT_EQ(QVCustomNavigationView::barHeight(), 88);
}

TEST(QVCircleProgressView, FixedSizePieAndCross)
{
    QVCircleProgressView view(QRectF(12, 30, 200, 10), nullptr);
    // Only the position of the given rectangle counts; its 200 by 10 is replaced by 50 by 50.
    EXPECT_EQ(view.geometry(), QRect(12, 30, 50, 50));
    EXPECT_TRUE(view.fanshapedPath().isEmpty());
    view.setProgress(1.0);
    const QRectF full = view.fanshapedPath().boundingRect();
    EXPECT_NEAR(full.width(), 45, 0.01); // 2.5 inside the ring on each side
    view.setProgress(0.25);
    // A quarter runs clockwise from 12 o'clock: the top-right quadrant.
    const QRectF quarter = view.fanshapedPath().boundingRect();
    // The centre is (25, 25) and y grows downwards, so the top-right quadrant has its left and
    // bottom edges at 25.
    EXPECT_NEAR(quarter.left(), 25, 0.01);
    EXPECT_NEAR(quarter.bottom(), 25, 0.01);
    view.showError();
    EXPECT_TRUE(view.isErrorShown());
    // The error is only laid over the circle and keeps the progress; the next setProgress clears
    // it.
    EXPECT_DOUBLE_EQ(view.progress(), 0.25);
    view.setProgress(0.5);
    EXPECT_FALSE(view.isErrorShown());
    EXPECT_NEAR(view.errorPath().boundingRect().width(), 30, 0.01);
}

TEST(FixOrientation, PhotosComeBackUpright)
{
    // Stored pixels 4 x 2: left column red, the rest blue.
    QImage stored(4, 2, QImage::Format_RGB32);
    stored.fill(Qt::blue);
    stored.setPixelColor(0, 0, Qt::red);
    stored.setPixelColor(0, 1, Qt::red);

    FixOrientation::TaggedImage up{stored, FixOrientation::ImageOrientationUp, 1.0};
    auto same = FixOrientation::fixOrientation(up);
    ASSERT_TRUE(same);
    // Equal cache keys mean both images share the same pixel data, so an upright photo is handed
    // back without being redrawn.
    EXPECT_EQ(same->image.cacheKey(), stored.cacheKey());

    // Right: the phone held upright; turned clockwise the red column becomes the top row.
    auto right = FixOrientation::fixOrientation({stored, FixOrientation::ImageOrientationRight, 1.0});
    ASSERT_TRUE(right);
    EXPECT_EQ(right->image.size(), QSize(2, 4));
    EXPECT_EQ(right->imageOrientation, FixOrientation::ImageOrientationUp);
    // A clockwise turn sends (x, y) to (1 - y, x), so red (0, 0) lands on (1, 0) and red (0, 1) on
    // (0, 0).
    EXPECT_EQ(right->image.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(right->image.pixelColor(1, 0), QColor(Qt::red));
    EXPECT_EQ(right->image.pixelColor(0, 3), QColor(Qt::blue));

    auto mirrored = FixOrientation::fixOrientation({stored, FixOrientation::ImageOrientationUpMirrored, 1.0});
    ASSERT_TRUE(mirrored);
    EXPECT_EQ(mirrored->image.pixelColor(3, 0), QColor(Qt::red));
    EXPECT_EQ(mirrored->image.pixelColor(0, 0), QColor(Qt::blue));

    // Scale 2 tagged down: drawn at its size in points, scale 1.
    QImage big(8, 4, QImage::Format_ARGB32);
    big.fill(Qt::green);
    auto down = FixOrientation::fixOrientation({big, FixOrientation::ImageOrientationDown, 2.0});
    ASSERT_TRUE(down);
    // 8 by 4 pixels at scale 2 are 4 by 2 points, and at scale 1 that is also the size in pixels.
    EXPECT_EQ(down->image.size(), QSize(4, 2));
    EXPECT_DOUBLE_EQ(down->scale, 1.0);
    EXPECT_EQ(down->image.format(), QImage::Format_ARGB32);

    // A null image gives an empty result, so callers have to test it before use.
    EXPECT_FALSE(FixOrientation::fixOrientation({QImage(), FixOrientation::ImageOrientationLeft, 1.0}));
}

} // namespace
