/*
 * Turns elapsed clock time into eased or springing values and hands them to a step callback about
 * sixty times a second. Both animate calls only choose a curve; run does the timing, the last step
 * and the completion.
 */
#include "platform/ui/Animator.h"

#include "platform/Animations.h"
#include "platform/Clock.h"
#include "platform/Timer.h"

#include <QPointer>
#include <algorithm>
#include <cmath>

namespace platform {

bool Animator::willAnimate(bool animated, double duration)
{
    return animated && duration > 0 && Animations::enabled();
}

double Animator::easeInOut(double t)
{
    t = std::clamp(t, 0.0, 1.0);
    // Two parabolas meeting at 0.5: 0.25 gives 0.125 and 0.75 gives 0.875.
    return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
}

void Animator::animate(double duration, QObject *context, std::function<void(double)> step,
                       std::function<void()> completion)
{
    run(duration, context, easeInOut, std::move(step), std::move(completion));
}

double Animator::springValue(double t, double damping, double velocity)
{
    t = std::clamp(t, 0.0, 1.0);
    if (t >= 1.0)
        return 1.0;
    // The lower bound keeps the division below finite.
    const double zeta = std::clamp(damping, 0.05, 1.0);
    // Settles to 1 % of its travel at the end of the duration.
    const double omega = std::log(100.0) / zeta;
    // x0 is the distance from the target, and velocity counts whole travels per duration.
    const double x0 = -1.0, v0 = velocity;
    // Full damping has its own formula, as wd would be 0 and divide the other one by zero.
    if (zeta >= 1.0)
        return 1.0 + (x0 + (v0 + omega * x0) * t) * std::exp(-omega * t);
    const double wd = omega * std::sqrt(1 - zeta * zeta);
    const double decay = std::exp(-zeta * omega * t);
    return 1.0 + decay * (x0 * std::cos(wd * t) + (v0 + zeta * omega * x0) / wd * std::sin(wd * t));
}

void Animator::animateSpring(double duration, double damping, double velocity, QObject *context,
                             std::function<void(double)> step, std::function<void()> completion)
{
    run(
        duration, context, [damping, velocity](double t) { return springValue(t, damping, velocity); },
        std::move(step), std::move(completion));
}

void Animator::run(double duration, QObject *context, std::function<double(double)> curve,
                   std::function<void(double)> step, std::function<void()> completion)
{
    if (!willAnimate(true, duration) || !context) {
        if (step)
            step(1.0);
        if (completion)
            completion();
        return;
    }
    // As a child of context the timer dies with it, which ends the steps.
    auto *timer = new Timer(context);
    const double start = Clock::now();
    if (step)
        step(0.0);
    timer->start(1.0 / 60.0, true, [timer, start, duration, curve, step, completion] {
        // Progress comes from the clock, not from counting ticks, so late ticks skip ahead and the
        // last one gets exactly 1.
        const double t = std::clamp((Clock::now() - start) / duration, 0.0, 1.0);
        if (step)
            step(curve(t));
        if (t >= 1.0) {
            timer->stop();
            // Deleted later because this closure is running inside the timer's own call.
            timer->deleteLater();
            if (completion)
                completion();
        }
    });
}

} // namespace platform
