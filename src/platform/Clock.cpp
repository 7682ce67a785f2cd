/*
 * Gives the time from the system or from a stored value that advance moves by running the shared
 * TestSchedule. Both switches clear that schedule, so calls left from before don't carry over.
 */
#include "platform/Clock.h"

#include "platform/Dispatch.h"
#include "platform/TestSchedule.h"

#include <QDateTime>
#include <atomic>

namespace platform {

namespace {
std::atomic<bool> g_test{false};
std::atomic<double> g_now{0};
} // namespace

double Clock::now()
{
    if (g_test.load())
        return g_now.load();
    return QDateTime::currentMSecsSinceEpoch() / 1000.0;
}

QTimeZone Clock::timeZone()
{
    return QTimeZone::systemTimeZone();
}

void Clock::useTestClock(double start)
{
    TestSchedule::instance().clear();
    // Stored before the flag, so a reader that finds the test clock on doesn't get an older time.
    g_now = start;
    g_test = true;
}

void Clock::useRealClock()
{
    TestSchedule::instance().clear();
    g_test = false;
}

bool Clock::isTestClock()
{
    return g_test.load();
}

void Clock::setNow(double seconds)
{
    g_now = seconds;
}

void Clock::advance(double seconds)
{
    if (!g_test.load())
        return;
    const double target = g_now.load() + seconds;
    // The callback moves now() along with the schedule; the store after it covers the stretch in
    // which nothing more is due.
    TestSchedule::instance().runUntil(target, [](double t) { g_now = t; });
    g_now = target;
}

} // namespace platform
