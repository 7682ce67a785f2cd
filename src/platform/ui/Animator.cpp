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
    return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
}

void Animator::animate(double duration, QObject *context, std::function<void(double)> step,
                       std::function<void()> completion)
{
    if (!willAnimate(true, duration) || !context) {
        if (step)
            step(1.0);
        if (completion)
            completion();
        return;
    }
    auto *timer = new Timer(context);
    const double start = Clock::now();
    if (step)
        step(0.0);
    timer->start(1.0 / 60.0, true, [timer, start, duration, step, completion] {
        const double t = std::clamp((Clock::now() - start) / duration, 0.0, 1.0);
        if (step)
            step(easeInOut(t));
        if (t >= 1.0) {
            timer->stop();
            timer->deleteLater();
            if (completion)
                completion();
        }
    });
}

} // namespace platform
