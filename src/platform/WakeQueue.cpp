#include "platform/WakeQueue.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {
// The workers watch one or two sockets; more than this are not watched.
constexpr size_t kMaxSockets = 3;
} // namespace

WakeQueue::WakeQueue() : m_fd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

WakeQueue::~WakeQueue()
{
    if (m_fd >= 0)
        close(m_fd);
}

void WakeQueue::post(std::function<void()> fn)
{
    bool first;
    {
        std::lock_guard lock(m_lock);
        first = m_posted.empty();
        m_posted.push_back(std::move(fn));
    }
    // Work already waiting has woken the worker, or the worker takes it before it sleeps
    // again (it resets the counter before it takes the work): one wake for a batch.
    if (first)
        wake();
}

void WakeQueue::wake()
{
    if (m_fd < 0)
        return;
    const std::uint64_t one = 1;
    // Only fails when the counter is near overflow: then the worker is awake anyway.
    [[maybe_unused]] const ssize_t n = write(m_fd, &one, sizeof one);
}

void WakeQueue::clear()
{
    std::lock_guard lock(m_lock);
    m_posted.clear();
}

bool WakeQueue::wait(std::initializer_list<int> sockets, int timeoutMs)
{
    std::array<pollfd, kMaxSockets + 1> fds{};
    nfds_t count = 0;
    if (m_fd >= 0)
        fds[count++] = pollfd{m_fd, POLLIN, 0};
    for (int socket : sockets)
        if (count < fds.size())
            fds[count++] = pollfd{socket, POLLIN, 0};
    if (count == 0) {
        // No counter to sleep on: posted work is seen at the next turn.
        constexpr int kBlindWaitMs = 5;
        std::this_thread::sleep_for(
            std::chrono::milliseconds(timeoutMs < 0 ? kBlindWaitMs : std::min(timeoutMs, kBlindWaitMs)));
        return false;
    }
    if (poll(fds.data(), count, timeoutMs) <= 0)
        return false;
    if (m_fd >= 0 && (fds[0].revents & POLLIN)) {
        std::uint64_t value;
        [[maybe_unused]] const ssize_t n = read(m_fd, &value, sizeof value);
    }
    return true;
}

void WakeQueue::runPosted()
{
    std::deque<std::function<void()>> work;
    {
        std::lock_guard lock(m_lock);
        work.swap(m_posted);
    }
    for (auto &fn : work)
        fn();
}

} // namespace platform
