#pragma once

#include <deque>
#include <functional>
#include <initializer_list>
#include <mutex>

namespace platform {

// Work handed to one worker thread from any thread, with a wake-up counter (an eventfd)
// the worker sleeps on together with its sockets, so posted work runs at once instead of
// at the end of the worker's turn.
class WakeQueue {
public:
    WakeQueue();
    ~WakeQueue();
    WakeQueue(const WakeQueue &) = delete;
    WakeQueue &operator=(const WakeQueue &) = delete;

    // Any thread.
    void post(std::function<void()> fn); // queues fn and wakes the worker
    void wake();
    void clear(); // drops the work not yet taken

    // Worker thread only.
    // Sleeps until a socket is readable, work is posted (or wake() called), or timeoutMs
    // pass (-1: no time limit; 0: only looks). The counter is reset after the sleep and before the
    // posted work is taken, so a post that comes in between is never slept through. True when a
    // socket is readable or the counter was raised.
    bool wait(std::initializer_list<int> sockets, int timeoutMs);
    // Runs what was posted so far, in order; work those calls post waits for the next turn.
    void runPosted();

private:
    std::mutex m_lock; // "wake.queue"
    std::deque<std::function<void()>> m_posted;
    int m_fd = -1; // eventfd; -1 = none, the worker then only waits out its time
};

} // namespace platform
