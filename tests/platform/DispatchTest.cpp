#include "platform/Dispatch.h"

#include "support/Pump.h"

#include <QObject>
#include <gtest/gtest.h>
#include <memory>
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

} // namespace
