/*
 * Checks timers, delayed calls and work queues against a clock that is moved by hand.
 * Clock::advance runs the timers and delayed calls that fall due before it returns, so their
 * results are read right after it. Work sent to the main thread with toMain needs the event loop
 * pumped instead, and a queue's own jobs are awaited with waitForIdle. The closures capture locals
 * by reference, so their work has to be over before the test returns.
 */
#include "platform/Clock.h"
#include "platform/Dispatch.h"
#include "platform/Timer.h"
#include "support/Pump.h"
#include "support/TestEnvironment.h"

#include <QObject>
#include <atomic>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

using namespace platform;

// Needs the clock back at kTestClockStart on entry, whatever earlier tests have advanced.
TEST(Clock, TestClockMovesOnlyByAdvance)
{
    EXPECT_DOUBLE_EQ(Clock::now(), vesmar::test::kTestClockStart);
    Clock::advance(2.5);
    EXPECT_DOUBLE_EQ(Clock::now(), vesmar::test::kTestClockStart + 2.5);
}

TEST(Timer, FiresDueTimersInOrderWithClockAtDueTime)
{
    QStringList fired;
    QList<double> at;
    Timer a, b;
    Timer rep;
    int repCount = 0;
    a.start(2.0, false, [&] {
        fired << "a";
        // Read inside the callback: if the clock jumped to its target first, both entries would be
        // 3.5 instead of 1.0 and 2.0.
        at << Clock::now();
    });
    b.start(1.0, false, [&] {
        fired << "b";
        at << Clock::now();
    });
    rep.start(1.0, true, [&] { ++repCount; });
    Clock::advance(0.5);
    EXPECT_TRUE(fired.isEmpty());
    // Takes the clock from 0.5 to 3.5 in one step. That covers b at 1, a at 2, and rep at 1, 2 and
    // 3, hence three counts.
    Clock::advance(3.0);
    EXPECT_EQ(fired, (QStringList{"b", "a"}));
    EXPECT_DOUBLE_EQ(at[0] - vesmar::test::kTestClockStart, 1.0);
    EXPECT_DOUBLE_EQ(at[1] - vesmar::test::kTestClockStart, 2.0);
    EXPECT_EQ(repCount, 3);
    EXPECT_FALSE(a.isActive());
    EXPECT_TRUE(rep.isActive());
    rep.stop();
    // Would cover five more periods, due at 4 to 8, if stop had left the timer scheduled.
    Clock::advance(5);
    EXPECT_EQ(repCount, 3);
}

TEST(Timer, DestroyedTimerNeverFires)
{
    int n = 0;
    {
        // The inner scope destroys the timer while it is still scheduled; left alive, it would
        // fire three times in the advance below.
        Timer t;
        t.start(1.0, true, [&] { ++n; });
    }
    Clock::advance(3);
    EXPECT_EQ(n, 0);
}

TEST(Timer, DelayThatIsNoNumberCountsAsNoneForTimersAndDelayedCalls)
{
    // A NaN due time once broke the schedule's order: removed timers stayed, due ones
    // were skipped and the clock itself became NaN.
    QStringList fired;
    // Delays with and without a number are mixed, so that removal has to find entries throughout
    // the schedule and not just at one end.
    std::vector<std::unique_ptr<Timer>> gone;
    for (double d : {5.0, std::nan(""), 1.0, std::nan(""), 3.0}) {
        gone.push_back(std::make_unique<Timer>());
        gone.back()->start(d, false, [&] { fired << "gone"; });
    }
    Timer nan, two;
    nan.start(std::nan(""), false, [&] { fired << "nan"; });
    two.start(2.0, false, [&] { fired << "two"; });
    Dispatch::after(std::nan(""), nullptr, [&] { fired << "after nan"; });
    Dispatch::after(3.0, nullptr, [&] { fired << "after three"; });
    // Must come before the advance, since these timers would otherwise be due within it and add
    // "gone".
    gone.clear();
    Clock::advance(10);
    // The two NaN delays count as zero and run first, in the order they were started; the others
    // follow at 2 and 3.
    EXPECT_EQ(fired, (QStringList{"nan", "after nan", "two", "after three"}));
    EXPECT_DOUBLE_EQ(Clock::now(), vesmar::test::kTestClockStart + 10);
}

TEST(Dispatch, AfterIsDroppedWhenContextIsGone)
{
    int kept = 0, dropped = 0;
    auto ctx = std::make_unique<QObject>();
    QObject alive;
    Dispatch::after(1.0, ctx.get(), [&] { ++dropped; });
    Dispatch::after(1.0, &alive, [&] { ++kept; });
    ctx.reset();
    // Lands exactly on the due time, which already counts as due.
    Clock::advance(1.0);
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(dropped, 0);
}

TEST(Dispatch, ToMainIsQueuedOnMainIsInline)
{
    int n = 0;
    Dispatch::toMain([&] { ++n; });
    EXPECT_EQ(n, 0);
    // Adds 10 rather than 1 so that the sum shows which closure ran: 10 means the inline one
    // alone, 11 means both.
    Dispatch::onMain([&] { n += 10; });
    EXPECT_EQ(n, 10);
    vesmar::test::pumpEvents();
    EXPECT_EQ(n, 11);
}

TEST(DispatchQueue, SerialQueueKeepsOrderAndRunsOffMain)
{
    auto q = DispatchQueue::serial("test.serial");
    EXPECT_EQ(q, DispatchQueue::serial("test.serial"));
    // Needs no lock: the serial queue runs one job at a time, and the vector is read after
    // waitForIdle.
    std::vector<int> order;
    std::atomic<bool> offMain{true};
    for (int i = 0; i < 50; ++i)
        q->async([&, i] {
            if (Dispatch::isMainThread())
                offMain = false;
            order.push_back(i);
        });
    q->waitForIdle();
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(order[i], i);
    EXPECT_TRUE(offMain);
}

TEST(DispatchQueue, BackgroundToMainReachesMainThread)
{
    auto q = DispatchQueue::concurrent("test.concurrent");
    std::atomic<bool> onMainThread{false};
    std::atomic<bool> done{false};
    q->async([&] {
        // Called off the main thread, so the closure is handed over and runs once the loop is
        // pumped. It sets done last, so the other flag is already written when the wait ends.
        Dispatch::onMain([&] {
            onMainThread = Dispatch::isMainThread();
            done = true;
        });
    });
    ASSERT_TRUE(vesmar::test::pumpUntil([&] { return done.load(); }));
    EXPECT_TRUE(onMainThread);
}
