#include "platform/Dispatch.h"

#include "support/Pump.h"

#include <QObject>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <thread>

using namespace vesmar::test;

namespace {

TEST(Dispatch, QueuedWorkIsDroppedOnceItsContextIsGone)
{
    auto alive = std::make_unique<QObject>();
    auto doomed = std::make_unique<QObject>();
    int ranAlive = 0, ranDoomed = 0, ranFree = 0;
    std::thread worker([&] {
        platform::Dispatch::toMain(alive.get(), [&] { ++ranAlive; });
        platform::Dispatch::toMain(doomed.get(), [&] { ++ranDoomed; });
        platform::Dispatch::toMain(nullptr, [&] { ++ranFree; });
    });
    worker.join();
    // Queued even on the main thread: nothing ran yet.
    platform::Dispatch::toMain(doomed.get(), [&] { ++ranDoomed; });
    EXPECT_EQ(ranAlive + ranDoomed + ranFree, 0);
    doomed.reset();
    ASSERT_TRUE(pumpUntil([&] { return ranAlive == 1 && ranFree == 1; }));
    pumpEvents();
    EXPECT_EQ(ranDoomed, 0);
    EXPECT_EQ(ranAlive, 1);
}

// The worker left awake takes the next job; while it runs that job, another job still
// runs at once on the pool instead of waiting behind it.
TEST(Dispatch, AnAwakeWorkerTakesTheNextJobAndABusyOneDoesNot)
{
    auto q = platform::DispatchQueue::concurrent("test.wake.spin");
    // Also on a busy machine; the test ends the wait itself.
    q->setWakeSpin(std::chrono::seconds(30), platform::DispatchQueue::SpinWhen::Always);
    // A worker that was taken off its processor stops waiting: send again until one waits.
    std::atomic<int> ran{0};
    int sent = 0;
    ASSERT_TRUE(pumpUntil([&] {
        if (q->hasAwakeWorker())
            return true;
        if (ran.load() == sent) {
            ++sent;
            q->async([&] { ++ran; });
        }
        return false;
    }));

    std::mutex lock;
    std::condition_variable changed;
    bool secondStarted = false, thirdRan = false, secondSawThird = false;
    q->async([&] {
        std::unique_lock guard(lock);
        secondStarted = true;
        changed.notify_all();
        // Bounded only so that a failure does not hang the suite.
        secondSawThird = changed.wait_for(guard, std::chrono::seconds(10), [&] { return thirdRan; });
    });
    {
        std::unique_lock guard(lock);
        ASSERT_TRUE(changed.wait_for(guard, std::chrono::seconds(10), [&] { return secondStarted; }));
    }
    q->async([&] {
        std::lock_guard guard(lock);
        thirdRan = true;
        changed.notify_all();
    });
    q->setWakeSpin(std::chrono::microseconds(0));
    q->waitForIdle();
    EXPECT_TRUE(secondSawThird);
    EXPECT_TRUE(thirdRan);
    EXPECT_FALSE(q->hasAwakeWorker());
}

} // namespace
