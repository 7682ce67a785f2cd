#include "platform/Timer.h"

#include "platform/Clock.h"
#include "platform/Numbers.h"
#include "platform/TestSchedule.h"

#include <QTimer>
#include <climits>
#include <cmath>

namespace platform {

Timer::Timer(QObject *parent) : QObject(parent) {}

Timer::~Timer()
{
    stop();
}

void Timer::start(double intervalSeconds, bool repeats, std::function<void()> fire)
{
    stop();
    // Negative or no number (NaN) is no delay; a NaN due time would break the schedule's order.
    m_interval = intervalSeconds > 0 ? intervalSeconds : 0;
    m_repeats = repeats;
    m_fire = std::move(fire);
    m_active = true;
    if (Clock::isTestClock()) {
        m_scheduleId =
            TestSchedule::instance().add(Clock::now() + m_interval, this, true, [this] { fireNow(); });
        return;
    }
    if (!m_qtimer) {
        m_qtimer = new QTimer(this);
        m_qtimer->setTimerType(Qt::PreciseTimer);
        connect(m_qtimer, &QTimer::timeout, this, [this] { fireNow(); });
    }
    m_qtimer->setSingleShot(!repeats);
    m_qtimer->start(timerMilliseconds(m_interval));
}

void Timer::stop()
{
    m_active = false;
    if (m_scheduleId) {
        TestSchedule::instance().remove(m_scheduleId);
        m_scheduleId = 0;
    }
    if (m_qtimer)
        m_qtimer->stop();
}

bool Timer::isActive() const
{
    return m_active;
}

void Timer::fireNow()
{
    if (!m_active)
        return;
    m_scheduleId = 0;
    if (!m_repeats)
        m_active = false;
    else if (Clock::isTestClock())
        // A zero interval would never let the clock move on; a repeating timer fires at
        // most once per millisecond of test time.
        m_scheduleId = TestSchedule::instance().add(Clock::now() + std::max(m_interval, 0.001), this, true,
                                                    [this] { fireNow(); });
    auto fn = m_fire; // the callback may stop or delete this timer
    if (fn)
        fn();
}

} // namespace platform
