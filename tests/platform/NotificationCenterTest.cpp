/*
 * Posts through the shared notification center and checks which observers are called, on which
 * thread and when. A post made on the main thread calls its observers before it returns; one made
 * on a queue thread is delivered later, when the event loop is pumped. Observers belong to an
 * owner object and go when it is destroyed or when removeObserver is called. As the center
 * outlives each test, the observers must be gone by the end.
 */
#include "platform/NotificationCenter.h"
#include "platform/Dispatch.h"
#include "support/Pump.h"

#include <QObject>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>

using namespace platform;

namespace {
NotificationCenter &nc()
{
    return NotificationCenter::defaultCenter();
}
} // namespace

TEST(NotificationCenter, PostFromQueueThreadReachesObserverOnMainThread)
{
    QObject owner;
    std::atomic<int> calls{0};
    std::atomic<bool> onMain{false};
    QVariant got;
    nc().addObserver(&owner, "nc.thread", [&](const Notification &n) {
        onMain = Dispatch::isMainThread();
        got = n.object;
        // Counted last, so the thread flag and the payload are already stored when the pump sees
        // 1.
        ++calls;
    });
    DispatchQueue::concurrent("test.nc")->async([] { nc().post("nc.thread", QStringLiteral("payload")); });
    ASSERT_TRUE(vesmar::test::pumpUntil([&] { return calls.load() == 1; }));
    EXPECT_TRUE(onMain);
    EXPECT_EQ(got.toString(), "payload");
    nc().removeObserver(&owner);
}

TEST(NotificationCenter, ObserverGoesWithItsOwnerAlsoForQueuedPosts)
{
    int calls = 0;
    auto owner = std::make_unique<QObject>();
    nc().addObserver(owner.get(), "nc.owner", [&](const Notification &) { ++calls; });
    nc().addObserver(owner.get(), "nc.owner.other", [&](const Notification &) { ++calls; });
    nc().post("nc.owner");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(nc().observerCount("nc.owner"), 1);

    // A post queued from another thread before the owner dies must not reach it.
    DispatchQueue::serial("test.nc.owner")->async([] { nc().post("nc.owner"); });
    // Makes sure the post has been made, but does not pump, so its delivery is still pending when
    // the owner is destroyed.
    DispatchQueue::serial("test.nc.owner")->waitForIdle();
    owner.reset();
    vesmar::test::pumpEvents();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(nc().observerCount("nc.owner"), 0);
    EXPECT_EQ(nc().observerCount("nc.owner.other"), 0);
}

TEST(NotificationCenter, HandlersMayAddAndRemoveObserversDuringDelivery)
{
    QObject a, b, c;
    QStringList order;
    nc().addObserver(&a, "nc.snap", [&](const Notification &) {
        order << "a";
        nc().removeObserver(&b); // b is skipped in this very delivery
        nc().addObserver(&c, "nc.snap", [&](const Notification &) { order << "c"; });
    });
    nc().addObserver(&b, "nc.snap", [&](const Notification &) { order << "b"; });
    nc().post("nc.snap");
    EXPECT_EQ(order, QStringList{"a"}); // c joined after the snapshot
    order.clear();
    // Without this, the next post would run a's handler again and add c a second time.
    nc().removeObserver(&a, "nc.snap");
    nc().post("nc.snap");
    EXPECT_EQ(order, QStringList{"c"});
    nc().removeObserver(&c);
    EXPECT_EQ(nc().observerCount("nc.snap"), 0);
}
