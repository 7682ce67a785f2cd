#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <functional>

namespace vesmar::test {

// Processes main-thread events until cond holds or the real-time bound runs out.
// For waiting on other threads and sockets; test-clock time moves only by advance().
// The bound is generous: decoding and encoding under the sanitizers on a loaded machine
// can take seconds, and a wait that holds returns at once.
inline bool pumpUntil(const std::function<bool()> &cond, int timeoutMs = 20000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!cond()) {
        if (deadline.hasExpired())
            return cond();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::usleep(200);
    }
    return true;
}

inline void pumpEvents(int rounds = 3)
{
    for (int i = 0; i < rounds; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace vesmar::test
