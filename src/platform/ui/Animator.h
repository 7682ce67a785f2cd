#pragma once

#include <QObject>
#include <functional>

namespace platform {

// Animations of views, timed by platform::Clock and switched by platform::Animations.
// When animations are off (or the duration is 0) the step runs once with 1.0 and the
// completion runs at once, so callers see the same order either way.
class Animator {
public:
    // step(t) with t eased from 0 to 1; nothing more runs once context is gone.
    static void animate(double duration, QObject *context, std::function<void(double)> step,
                        std::function<void()> completion = {});
    // A damped spring (UIKit's damping ratio and initial velocity): step(v) with v going
    // from 0 to 1, overshooting on the way when the damping is below 1.
    static void animateSpring(double duration, double damping, double velocity, QObject *context,
                              std::function<void(double)> step, std::function<void()> completion = {});
    static double springValue(double t, double damping, double velocity);
    static bool willAnimate(bool animated, double duration);
    static double easeInOut(double t);

private:
    // step(curve(t)) each frame for t from 0 to 1 over the duration.
    static void run(double duration, QObject *context, std::function<double(double)> curve,
                    std::function<void(double)> step, std::function<void()> completion);
};

} // namespace platform
