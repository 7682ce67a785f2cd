/*
 * Runs the countdown on a clock that the test moves by hand, and reads back the title, the running
 * state and the handler calls. Both handlers return the title to show, so the strings built here
 * are the ones currentTitle() must give.
 */
#include "platform/ui/CountDownButton.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

namespace {

using platform::Clock;
using platform::CountDownButton;

TEST(CountDownButton, CountsOnTheClockAndEndsWithTheFinishedTitle)
{
    CountDownButton button;
    QList<int> seen;
    int finished = 0;
    button.didChange([&](CountDownButton *, int left) {
        seen << left;
        return QStringLiteral("%1s").arg(left);
    });
    button.didFinished([&](CountDownButton *, int total) {
        ++finished;
        return QStringLiteral("again after %1").arg(total);
    });
    button.startWithSecond(3);
    EXPECT_EQ(button.currentTitle(), "3s");
    EXPECT_TRUE(button.isCounting());
    // One step of two seconds still reports each second: seen must hold the 2 as well.
    Clock::advance(2);
    EXPECT_EQ(button.currentTitle(), "1s");
    Clock::advance(1);
    EXPECT_EQ(seen, (QList<int>{3, 2, 1}));
    EXPECT_EQ(button.currentTitle(), "again after 3");
    EXPECT_FALSE(button.isCounting());
    Clock::advance(5);
    EXPECT_EQ(finished, 1);
}

TEST(CountDownButton, StopEndsLikeRunningOutAndOnlyOnce)
{
    CountDownButton button;
    int finished = 0;
    button.didFinished([&](CountDownButton *, int) {
        ++finished;
        return QStringLiteral("done");
    });
    button.stop(); // nothing running
    EXPECT_EQ(finished, 0);
    button.startWithSecond(60);
    Clock::advance(10);
    button.stop();
    button.stop();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(button.currentTitle(), "done");
    // Going past the planned end of the 60 seconds shows that no later tick finishes it again.
    Clock::advance(60);
    EXPECT_EQ(finished, 1);
}

} // namespace
