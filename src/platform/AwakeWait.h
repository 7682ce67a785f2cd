#pragma once

#include <chrono>

namespace platform {

// A worker that waits awake (looking again and again) for the next piece of work, instead
// of sleeping, saves the thread wake-up, the largest step of a round trip on loopback.
// That only pays while a processor is free, and a worker that finds itself taken off its
// processor stops: the machine is short of them and it would only keep others waiting.

// Fewer runnable threads than processors, one kept for the thread that sends the next job.
// Looked up at most four times a second.
bool processorsToSpare();

// A waiter this late between two looks was taken off its processor ...
inline constexpr std::chrono::microseconds kAwakeWaitPreempted{50};
// ... and then none waits awake for this long.
inline constexpr std::chrono::milliseconds kAwakeWaitQuiet{100};

} // namespace platform
