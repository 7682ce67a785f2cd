/*
 * Covers the day strip's selection and callback in both styles, and the countdown view from start
 * to finish. Strip tests load a list, pump events so that cells exist, then send taps straight to
 * the collection view's delegate. Countdown tests move the shared test clock by hand, so days pass
 * at once and the end falls on an exact second. The countdown's owner counts layout changes and
 * time-outs, which shows when the view calls back.
 */
#include "fixtures/ComponentFixtures.h"
#include "platform/Clock.h"
#include "platform/ui/DayHourCountDownView.h"
#include "platform/ui/Label.h"
#include "support/Pump.h"
#include "support/Ui.h"
#include "ui/QVCommonDateView.h"
#include "ui/QVCourtDateHomeStyleCell.h"
#include "ui/UIColorTheme.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// Makes n items dated from 2026-03-02 on. A selected value of -1 matches no index, which gives a
// list with nothing chosen.
std::vector<QVCommonDateItemPtr> days(int n, int selected)
{
    std::vector<QVCommonDateItemPtr> list;
    for (int i = 0; i < n; ++i) {
        auto item = std::make_shared<QVCommonDateItem>();
        item->setTitle(QStringLiteral("周%1").arg(i + 1));
        item->setInfo(QStringLiteral("03-%1").arg(2 + i, 2, 10, QLatin1Char('0')));
        item->setReqKey(QStringLiteral("2026-03-%1").arg(2 + i, 2, 10, QLatin1Char('0')));
        item->setSelected(i == selected);
        list.push_back(item);
    }
    return list;
}

QVCourtDateCollectionCell *chip(QVCommonDateView &strip, int i)
{
    // The cast is unchecked, so it relies on both styles using cells of this class or one derived
    // from it. The pointer is null when the collection view has no cell at that index.
    return static_cast<QVCourtDateCollectionCell *>(
        strip.dateCollectionView()->cellForItem(platform::IndexPath::forItem(i, 0)));
}

void tapChip(QVCommonDateView &strip, int i)
{
    // A fatal assertion returns only from this helper; the calling test goes on to its next line.
    ASSERT_NE(chip(strip, i), nullptr);
    strip.dateCollectionView()->delegate()->didSelectItem(strip.dateCollectionView(),
                                                          platform::IndexPath::forItem(i, 0));
}

TEST(QVCommonDateView, SelectionAndCallbackInBothStyles)
{
    for (unsigned long style : {0ul, 1ul}) {
        SCOPED_TRACE(style);
        QVCommonDateView strip(style);
        strip.resize(375, 62);
        strip.show();
        QList<QString> reported;
        strip.setSelectDateBlock([&](const QVCommonDateItemPtr &item) { reported << item->reqKey(); });
        auto list = days(7, 0);
        strip.reloadDateView(list);
        vesmar::test::pumpEvents();
        // The item flagged as selected becomes the current one on reload. That is not reported to
        // the callback, as the empty list after the first tap confirms.
        EXPECT_EQ(strip.selectDateItem(), list[0]);
        // A chip is a fifth of the 375 wide strip and takes its full height, so chip 3 starts at
        // 225.
        EXPECT_EQ(chip(strip, 0)->geometry().size(), QSize(75, 62));
        EXPECT_EQ(chip(strip, 3)->geometry().left(), 3 * 75);
        EXPECT_FALSE(chip(strip, 0)->indicatorView()->isHidden());
        EXPECT_EQ(chip(strip, 0)->titleLabel()->textColor(), Theme::textGreenColor());
        EXPECT_TRUE(chip(strip, 1)->indicatorView()->isHidden());

        tapChip(strip, 0); // the current chip: nothing
        EXPECT_TRUE(reported.isEmpty());
        // A non-zero offset makes any scrolling on tap visible. Chip 2 spans 150 to 225 and stays
        // in view.
        strip.dateCollectionView()->setContentOffset(QPointF(60, 0));
        tapChip(strip, 2);
        EXPECT_EQ(strip.dateCollectionView()->contentOffset(), QPointF(60, 0)); // never scrolls by itself
        EXPECT_EQ(reported, QList<QString>{"2026-03-04"});
        EXPECT_FALSE(list[0]->selected());
        EXPECT_TRUE(list[2]->selected());
        EXPECT_EQ(strip.selectDateItem(), list[2]);
        EXPECT_FALSE(chip(strip, 2)->indicatorView()->isHidden());
        EXPECT_TRUE(chip(strip, 0)->indicatorView()->isHidden());
        if (style == 0)
            EXPECT_EQ(chip(strip, 2)->containerView()->backgroundColor(), Theme::commonBackgroundColor());
        else
            EXPECT_EQ(chip(strip, 2)->containerView()->backgroundColor(), QColor(Qt::white));

        // A list with nothing chosen keeps the old current item; the first tap clears it.
        auto next = days(3, -1);
        strip.reloadDateView(next);
        vesmar::test::pumpEvents();
        // The current item now belongs to the earlier list. The strip still holds it, and that is
        // how the next tap can clear its flag although no chip shows it.
        EXPECT_EQ(strip.selectDateItem(), list[2]);
        tapChip(strip, 1);
        EXPECT_FALSE(list[2]->selected());
        EXPECT_TRUE(next[1]->selected());
        EXPECT_EQ(reported.last(), "2026-03-03");
    }
}

TEST(QVCommonDateView, AllDaysChipAndHomeSeparators)
{
    QVCommonDateView strip(1);
    strip.resize(375, 62);
    strip.show();
    auto list = days(3, -1);
    list.insert(list.begin(), QVCommonDateItem::factoryAllDataItem());
    // The all-days item was put in front, so index 1 is the first real day. The tags must appear
    // as typed and not be turned into styled text.
    list[1]->setTitle(QStringLiteral("<b>周一</b>")); // server text stays plain
    strip.reloadDateView(list);
    vesmar::test::pumpEvents();
    EXPECT_EQ(strip.selectDateItem(), list[0]);
    auto *all = static_cast<QVCourtDateHomeStyleCell *>(chip(strip, 0));
    EXPECT_EQ(all->titleLabel()->text(), "全部");
    EXPECT_TRUE(all->dateLabel()->isHidden());
    // With the date label hidden the title is centred alone. The tolerance of 1 absorbs rounding
    // in integer rectangles.
    EXPECT_NEAR(all->titleLabel()->geometry().center().y(), all->containerView()->rect().center().y(), 1);
    EXPECT_EQ(chip(strip, 1)->titleLabel()->text(), "<b>周一</b>");
    EXPECT_FALSE(chip(strip, 1)->titleLabel()->hasAttributedText());
    // Separators stand between chips, so only the last of the four hides its own.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(static_cast<QVCourtDateHomeStyleCell *>(chip(strip, i))->seperateView()->isHidden(), i == 3)
            << i;
}

TEST(QVCountDownView, DayBoxAndFinishOnTheTestClock)
{
    QVCountDownView view(QRectF(0, 0, 120, 21));
    view.show();
    fixtures::CountDownOwner owner;
    int finished = 0;
    owner.countTimeoutBlock = [&] { ++finished; };
    view.setDelegate(&owner);

    view.configCountDownTimeInterval(86400 + 5);
    EXPECT_FALSE(view.dayCountView()->isHidden());
    EXPECT_EQ(view.dayLabel()->text(), "1");
    // The hour view starts to the right of the day box, and its 15 high frame is centred in 21:
    // (21 - 15) / 2 = 3. Once the box is hidden it moves to x = 0.
    EXPECT_EQ(view.hourCountView()->geometry(), QRect(33, 3, 75, 15));
    EXPECT_EQ(view.hourCountView()->timeText(), "00:00:05");
    EXPECT_EQ(owner.layouts, 1);

    platform::Clock::advance(5);
    // Exactly 86400 seconds are left, which still counts as one day. The box goes one second
    // later, at 86399.
    EXPECT_FALSE(view.dayCountView()->isHidden());
    platform::Clock::advance(1); // the last day begins
    EXPECT_TRUE(view.dayCountView()->isHidden());
    EXPECT_EQ(view.dayLabel()->text(), "0");
    EXPECT_EQ(view.hourCountView()->geometry(), QRect(0, 3, 75, 15));
    EXPECT_EQ(view.hourCountView()->timeText(), "23:59:59");
    // One layout call came from the start and one from the day box going away; the ordinary ticks
    // in between caused none.
    EXPECT_EQ(owner.layouts, 2);
    EXPECT_EQ(finished, 0);

    // Leaves one second of the 86399, so the end must not be reported yet. The next step reports
    // it, and further time does not repeat it.
    platform::Clock::advance(86398);
    EXPECT_EQ(finished, 0);
    platform::Clock::advance(1);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(view.hourCountView()->isCounting());
    platform::Clock::advance(10);
    EXPECT_EQ(finished, 1);

    // Starting over from a new value, then stopping: no end is reported.
    view.configCountDownTimeInterval(30);
    platform::Clock::advance(10);
    // Restarting replaces the first run. After 10 + 25 seconds that run would already have ended,
    // while the new one has 30 - 25 = 5 left.
    view.configCountDownTimeInterval(30);
    platform::Clock::advance(25);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(view.hourCountView()->timeText(), "00:00:05");
    view.stopCountDown();
    // Goes well past the 5 seconds that were left, so a run that was still alive would have
    // reported its end.
    platform::Clock::advance(60);
    EXPECT_EQ(finished, 1);

    // A start at 0 hides the day box and ends at once.
    view.configCountDownTimeInterval(0);
    EXPECT_TRUE(view.dayCountView()->isHidden());
    EXPECT_EQ(finished, 2);
}

TEST(QVCountDownView, ADelegateThatAnswersNothingAndAViewNeverStarted)
{
    QVCountDownView idle;
    idle.stopCountDown(); // nothing to stop
    EXPECT_EQ(idle.dayLabel()->text(), QString());
    // The day box is hidden only by a countdown under a day, so a view that was never started
    // still has it, with an empty label.
    EXPECT_FALSE(idle.dayCountView()->isHidden());

    // The base class is used as it is, so the whole run to zero depends on its default answers.
    QVCountDownViewDelegate silent;
    QVCountDownView view(QRectF(0, 0, 120, 15));
    view.setDelegate(&silent);
    view.configCountDownTimeInterval(3);
    platform::Clock::advance(3);
    EXPECT_FALSE(view.hourCountView()->isCounting());

    // The owner going first never hears from a view it dropped.
    auto *orphan = new QVCountDownView(QRectF(0, 0, 120, 15));
    orphan->configCountDownTimeInterval(2);
    // Deleted with 2 seconds still to run. The clock then passes that end, so the view must no
    // longer be registered for ticks by then.
    delete orphan;
    platform::Clock::advance(5);
}

} // namespace
