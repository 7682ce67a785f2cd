#include "platform/WakeQueue.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>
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

// The awake waits of the network loops look without sleeping and must tell a ready socket or
// a raised counter from nothing at all.
TEST(WakeQueue, WaitSaysWhetherASocketOrTheCounterIsReady)
{
    WakeQueue queue;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    EXPECT_FALSE(queue.wait({fds[0]}, 0));
    EXPECT_FALSE(queue.wait({fds[0]}, 5)); // timed out

    queue.wake();
    EXPECT_TRUE(queue.wait({fds[0]}, 0));
    EXPECT_FALSE(queue.wait({fds[0]}, 0)); // the counter was reset by the first look

    ASSERT_EQ(write(fds[1], "x", 1), 1);
    EXPECT_TRUE(queue.wait({fds[0]}, 0));
    EXPECT_TRUE(queue.wait({fds[0]}, 0)); // still readable: the socket is the caller's to drain
    close(fds[0]);
    close(fds[1]);
}
