/*
 * Compares the one-minute load average with the number of processors and caches the answer for all
 * threads, so asking often stays cheap.
 */
#include "platform/AwakeWait.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <thread>

namespace platform {

namespace {
using Clock = std::chrono::steady_clock;
constexpr auto kLoadCheckEvery = std::chrono::milliseconds(250);
} // namespace

bool processorsToSpare()
{
    static std::atomic<Clock::rep> checkedAt{0};
    static std::atomic<bool> spare{true};
    const Clock::rep now = Clock::now().time_since_epoch().count();
    if (now - checkedAt.load() >= std::chrono::duration_cast<Clock::duration>(kLoadCheckEvery).count()) {
        checkedAt = now;
        double load = 0;
        // With 8 processors a load of 6.5 leaves one to spare and 7 does not. hardware_concurrency
        // may return 0, hence the 1; a failed reading keeps the last answer.
        if (getloadavg(&load, 1) == 1)
            spare = load + 1 < double(std::max(1u, std::thread::hardware_concurrency()));
    }
    return spare;
}

} // namespace platform
