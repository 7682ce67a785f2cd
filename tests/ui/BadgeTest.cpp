/*
 * Exercises the badge as a widget: how its text is capped, how its frame follows from a relative
 * rect, offset and alignment, and how the bar item helpers create, show and clear one. The first
 * three tests place stack-built badges on a shared holder view. The last builds its own item views
 * and lets the helpers supply the badge. Geometry is compared in the coordinates of the parent
 * view, so negative tops mean the badge stands out above it.
 */
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/View.h"
#include "ui/HNBadge.h"
#include "ui/UIBarItemHNBadge.h"

#include <gtest/gtest.h>

namespace {

class BadgeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        holder.resize(60, 40);
        holder.show();
    }
    // Parent of the stack-built badges. They go out of scope when a test body ends, before the
    // fixture does, so the holder never deletes them.
    platform::View holder;
};

TEST_F(BadgeTest, LongPureNumbersAreCapped)
{
    HNBadge badge(&holder);
    const struct {
        const char *in;
        const char *shown;
    } cases[] = {
        {"123", "99+"},   {"12", "12"},    {"12a", "12a"}, {"12345a", "12345a"},
        {"  123", "99+"}, {"-100", "99+"}, {"", ""},       {"新", "新"},
    };
    // With the default limit, "123" turns into "99+" while "12" stays. Leading spaces and a minus
    // sign still count as a number, and the sign is dropped: "-100" also gives "99+". One letter
    // makes it plain text, which is not shortened.
    for (const auto &c : cases) {
        badge.setText(QString::fromUtf8(c.in));
        EXPECT_EQ(badge.text(), QString::fromUtf8(c.shown)) << c.in;
    }
    // The cap has as many nines as the digit limit, so a limit of 3 turns "1234" into "999+".
    badge.setMaxDigit(3);
    badge.setText(QStringLiteral("1234"));
    EXPECT_EQ(badge.text(), QStringLiteral("999+"));
    EXPECT_TRUE(HNBadge::isPureInt(QStringLiteral(" +42")));
    EXPECT_FALSE(HNBadge::isPureInt(QStringLiteral("42 ")));
    EXPECT_FALSE(HNBadge::isPureInt(QStringLiteral("")));
}

TEST_F(BadgeTest, TabDotPlacementAndNeverNarrows)
{
    HNBadge dot(&holder);
    dot.setFrame(0, 0, 8, 8);
    dot.setRelativeRect(QRectF(20, 1, 8, 8));
    // No offset or alignment is set, so this is the default placement: the dot's centre lands at
    // (24, 2) for a rect whose top edge is at 1.
    EXPECT_EQ(dot.geometry(), QRect(20, -2, 8, 8));
    EXPECT_DOUBLE_EQ(dot.cornerRadius(), 4);

    HNBadge pill(&holder);
    pill.setText(QStringLiteral("99+"));
    const int wide = pill.width();
    EXPECT_GE(wide, 14);
    EXPECT_EQ(pill.height(), 14);
    pill.setText(QStringLiteral("1"));
    // The width reached for "99+" is kept for shorter text and even for empty text.
    EXPECT_EQ(pill.width(), wide);
    pill.setText(QString());
    EXPECT_EQ(pill.width(), wide);
}

TEST_F(BadgeTest, AlignmentsAnchorTheCentre)
{
    HNBadge badge(&holder);
    badge.setFrame(0, 0, 10, 10);
    badge.setRelativeRect(QRectF(0, 0, 40, 20));
    badge.setOffset(QPointF(1, 2));
    badge.setAlignment(HNBadgeAlignmentBottomRight);
    // The centre goes to the rect's corner plus the offset, (40 + 1, 20 + 2), and half of the 10
    // by 10 size comes off: (36, 17).
    EXPECT_EQ(badge.geometry().topLeft(), QPoint(36, 17));
    badge.setAlignment(HNBadgeAlignmentTopCenter);
    // Here the anchor is the middle of the top edge: (20 + 1 - 5, 0 + 2 - 5).
    EXPECT_EQ(badge.geometry().topLeft(), QPoint(16, -3));
    for (HNBadgeAlignment unknown : {9L, -1L}) {
        badge.setAlignment(unknown);
        EXPECT_EQ(badge.geometry().topLeft(), QPoint(16, -3));
    }
    // The font measures; the label keeps its own.
    const QFont labelFont = badge.badgeLabel()->font();
    QFont big = badge.font();
    big.setPixelSize(30);
    badge.setFont(big);
    badge.setText(QStringLiteral("热门"));
    EXPECT_GT(badge.width(), 60);
    EXPECT_EQ(badge.badgeLabel()->font(), labelFont);
}

TEST_F(BadgeTest, BarItemBadgeShowsAndClears)
{
    platform::TabBarItem item;
    platform::View itemView;
    itemView.resize(75, 49);
    auto *image = new platform::ImageView(&itemView);
    image->setObjectName(QStringLiteral("tabBarItemImage"));
    image->setGeometry(25, 4, 25, 25);
    item.setView(&itemView);

    HNBadge *badge = UIBarItemHNBadge::hn_badge(&item);
    ASSERT_NE(badge, nullptr);
    // Placed in the image view's coordinates, drawn on the item's view so it can stand out.
    EXPECT_EQ(badge->parentWidget(), &itemView);
    EXPECT_EQ(badge->referenceView(), image);
    EXPECT_TRUE(badge->isHidden());
    badge->setFrame(0, 0, 8, 8);
    badge->setRelativeRect(QRectF(20, 1, 8, 8));
    // A second call returns the same badge, so the frame and rect set above still apply when it is
    // shown.
    EXPECT_EQ(UIBarItemHNBadge::hn_badge(&item), badge);
    itemView.show();
    UIBarItemHNBadge::hn_showBadge(&item); // the first layout pass places it
    EXPECT_FALSE(badge->isHidden());
    // The image's origin (25, 4) is added to the placement worked out within the image, (20, -2),
    // the same as for the dot on the holder.
    EXPECT_EQ(badge->geometry(), QRect(25 + 20, 4 - 2, 8, 8));
    EXPECT_TRUE(badge->text().isEmpty());
    UIBarItemHNBadge::hn_showBadgeNumber(&item, 120);
    EXPECT_EQ(badge->text(), QStringLiteral("99+"));
    UIBarItemHNBadge::hn_showBadgeText(&item, QStringLiteral("新"));
    EXPECT_EQ(badge->text(), QStringLiteral("新"));
    UIBarItemHNBadge::hn_clearBadge(&item);
    EXPECT_TRUE(badge->isHidden());
    EXPECT_TRUE(badge->text().isEmpty());

    // A clipping image view: the badge goes on the item's view over the image's frame.
    platform::TabBarItem clipped;
    platform::View clippedView;
    auto *clippedImage = new platform::ImageView(&clippedView);
    clippedImage->setGeometry(25, 4, 25, 25);
    clippedImage->setClipsToBounds(true);
    clipped.setView(&clippedView);
    HNBadge *over = UIBarItemHNBadge::hn_badge(&clipped);
    EXPECT_EQ(over->parentWidget(), &clippedView);
    EXPECT_EQ(over->relativeRect(), QRectF(25, 4, 25, 25));
}

} // namespace
