/*
 * Plays a list of numbers over time by calling step with interpolated values. start shows the
 * first value and sets a repeating timer; each tick reads the clock, so a late tick skips ahead
 * instead of slowing the run. valueAt depends on nothing but the elapsed time, the settings and
 * the timing callback. An end reached by itself reports didStop(true), one forced through remove
 * reports didStop(false).
 */
#include "platform/ui/KeyframeAnimation.h"

#include "platform/Animations.h"
#include "platform/Clock.h"
#include "platform/Timer.h"

#include <algorithm>
#include <cmath>

namespace platform {

KeyframeAnimation::KeyframeAnimation(QList<double> values, double duration, bool autoreverses,
                                     double repeatCount, QObject *parent)
    : QObject(parent), m_values(std::move(values)), m_duration(duration), m_autoreverses(autoreverses),
      m_repeatCount(repeatCount)
{
}

KeyframeAnimation::~KeyframeAnimation() = default;

double KeyframeAnimation::easeInEaseOut(double t)
{
    t = std::clamp(t, 0.0, 1.0);
    // x(s) = 3(1-s)^2 s x1 + 3(1-s) s^2 x2 + s^3 rises with s: halve towards s with x(s) = t.
    constexpr double x1 = 0.42, y1 = 0.0, x2 = 0.58, y2 = 1.0;
    const auto bezier = [](double s, double p1, double p2) {
        const double u = 1 - s;
        return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
    };
    // Forty halvings narrow s to about 1e-12, and the y curve is then read at that s.
    double lo = 0, hi = 1, s = t;
    for (int i = 0; i < 40; ++i) {
        s = (lo + hi) / 2;
        (bezier(s, x1, x2) < t ? lo : hi) = s;
    }
    return bezier(s, y1, y2);
}

// With values 0, 10, 20, duration 1 and autoreverses, elapsed 1.75 folds back to t = 0.25, so pos
// is 0.5 and the result 5 when no timing is set.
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
    double fraction = t / m_duration;
    if (timing)
        fraction = std::clamp(timing(fraction), 0.0, 1.0);
    const double pos = fraction * double(m_values.size() - 1);
    // At fraction 1 pos is the last index; the cap keeps i + 1 inside the list and f becomes 1.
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
    // Counts from 0 to 1 still play one full cycle.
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
    // The flag is cleared before the callback, so didStop sees isRunning() false, and a second
    // remove reports nothing more.
    const bool was = m_running;
    m_running = false;
    if (was && didStop)
        didStop(false);
    deleteLater();
}

} // namespace platform
