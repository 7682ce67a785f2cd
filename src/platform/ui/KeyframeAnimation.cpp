#include "platform/ui/KeyframeAnimation.h"

#include "platform/Animations.h"
#include "platform/Clock.h"
#include "platform/Timer.h"

#include <cmath>

namespace platform {

KeyframeAnimation::KeyframeAnimation(QList<double> values, double duration, bool autoreverses,
                                     double repeatCount, QObject *parent)
    : QObject(parent), m_values(std::move(values)), m_duration(duration), m_autoreverses(autoreverses),
      m_repeatCount(repeatCount)
{
}

KeyframeAnimation::~KeyframeAnimation() = default;

double KeyframeAnimation::valueAt(double elapsed) const
{
    if (m_values.isEmpty())
        return 0;
    if (m_values.size() == 1 || m_duration <= 0)
        return m_values.last();
    const double cycle = m_autoreverses ? 2 * m_duration : m_duration;
    double t = std::fmod(std::max(0.0, elapsed), cycle);
    if (t > m_duration)
        t = cycle - t; // on the way back
    const double pos = t / m_duration * double(m_values.size() - 1);
    const int i = std::min(int(pos), int(m_values.size()) - 2);
    const double f = pos - i;
    return m_values[i] + (m_values[i + 1] - m_values[i]) * f;
}

void KeyframeAnimation::start()
{
    m_running = true;
    m_start = Clock::now();
    if (step && !m_values.isEmpty())
        step(m_values.first());
    if (!Animations::enabled() || m_duration <= 0) {
        if (m_repeatCount >= 0) {
            if (step && !m_values.isEmpty())
                step(m_values.last());
            m_running = false;
            if (didStop)
                didStop(true);
        }
        return;
    }
    m_timer = new Timer(this);
    m_timer->start(1.0 / 60.0, true, [this] { tick(); });
}

void KeyframeAnimation::tick()
{
    const double elapsed = Clock::now() - m_start;
    const double cycle = m_autoreverses ? 2 * m_duration : m_duration;
    if (m_repeatCount >= 0 && elapsed >= cycle * std::max(1.0, m_repeatCount)) {
        if (step)
            step(m_autoreverses ? m_values.first() : m_values.last());
        m_timer->stop();
        m_running = false;
        if (didStop)
            didStop(true);
        deleteLater();
        return;
    }
    if (step)
        step(valueAt(elapsed));
}

void KeyframeAnimation::remove()
{
    if (m_timer)
        m_timer->stop();
    const bool was = m_running;
    m_running = false;
    if (was && didStop)
        didStop(false);
    deleteLater();
}

} // namespace platform
