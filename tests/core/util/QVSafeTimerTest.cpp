/*
 * Drives a timer with Clock::advance(), so no test waits in real time. The timer calls a method or
 * lambda on behalf of an owner, and it stops when its pointer is dropped or its owner is
 * destroyed.
 */
#include "core/util/QVSafeTimer.h"
#include "platform/Clock.h"

#include <QObject>
#include <gtest/gtest.h>

using platform::Clock;

namespace {
class Cell : public QObject {
public:
    int ticks = 0;
    std::unique_ptr<QVSafeTimer> countdownTimer;
    void countTime() { ++ticks; }
};
} // namespace

TEST(QVSafeTimer, FiresUnderTestClockUntilDropped)
{
    Cell cell;
    cell.countdownTimer = QVSafeTimer::qv_scheduledTimerWithTimeInterval(1.0, &cell, &Cell::countTime, {},
                                                                         true, "NSRunLoopCommonModes");
    Clock::advance(0.5);
    EXPECT_EQ(cell.ticks, 0);
    // Now at 3.5 s: the marks at 1, 2 and 3 s have passed, so one advance delivers three ticks.
    Clock::advance(3.0);
    EXPECT_EQ(cell.ticks, 3);
    EXPECT_TRUE(cell.countdownTimer->isValid());
    cell.countdownTimer.reset(); // replacing or dropping the timer stops it
    Clock::advance(5);
    EXPECT_EQ(cell.ticks, 3);

    int once = 0;
    // The 5 arrives as user info; a second firing would make the sum 10.
    auto oneShot = QVSafeTimer::qv_scheduledTimerWithTimeInterval(
        2.0, &cell, [&](QVSafeTimer &t) { once += t.userInfo().toInt(); }, 5, false);
    Clock::advance(10);
    EXPECT_EQ(once, 5);
    EXPECT_FALSE(oneShot->isValid());
}

TEST(QVSafeTimer, OwnerGoneStopsFiringAndIsNotKeptAlive)
{
    int ticks = 0;
    auto owner = std::make_unique<QObject>();
    auto timer = QVSafeTimer::qv_scheduledTimerWithTimeInterval(
        1.0, owner.get(), [&](QVSafeTimer &) { ++ticks; }, {}, true);
    Clock::advance(1);
    EXPECT_EQ(ticks, 1);
    owner.reset();
    // The target reads as null at once, before the clock moves.
    EXPECT_EQ(timer->proxy()->aTarget(), nullptr);
    Clock::advance(5);
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(timer->isValid());
}

TEST(QVSafeTimer, CallbackMayDropItsOwnTimer)
{
    Cell cell;
    int ticks = 0;
    cell.countdownTimer = QVSafeTimer::qv_scheduledTimerWithTimeInterval(
        1.0, &cell,
        [&](QVSafeTimer &) {
            ++ticks;
            // Destroys the timer while it is firing, so nothing may use it afterwards.
            cell.countdownTimer.reset();
        },
        {}, true);
    Clock::advance(5);
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(cell.countdownTimer);
}
