#include "platform/WakeQueue.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace platform;

// Work posted from another thread before the worker sleeps must end that sleep at once:
// the worker would otherwise sit out its whole turn with work waiting.
TEST(WakeQueue, PostFromAnotherThreadEndsTheWaitAndRunsInOrder)
{
    WakeQueue queue;
    std::vector<int> ran;
    std::thread poster([&] {
        queue.post([&] { ran.push_back(1); });
        queue.post([&] {
            ran.push_back(2);
            queue.post([&] { ran.push_back(3); });
        });
    });
    poster.join();

    const auto start = std::chrono::steady_clock::now();
    queue.wait({}, 60000);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));

    queue.runPosted();
    EXPECT_EQ(ran, (std::vector<int>{1, 2})); // what the work posts waits for the next turn
    queue.runPosted();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST(WakeQueue, ClearDropsWorkNotYetTaken)
{
    WakeQueue queue;
    int ran = 0;
    queue.post([&] { ++ran; });
    queue.clear();
    queue.runPosted();
    EXPECT_EQ(ran, 0);
}
