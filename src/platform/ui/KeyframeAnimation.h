#pragma once

#include <QList>
#include <QObject>
#include <functional>

namespace platform {

class Timer;

// A key-frame animation of one value on platform::Clock: evenly spaced values over the
// duration, optionally back again, repeated a number of times (a negative count: without
// end). Removing it reports an unfinished animation; with animations switched off it
// shows its first value and runs until removed (a finite one ends at once).
class KeyframeAnimation : public QObject {
    Q_OBJECT
public:
    KeyframeAnimation(QList<double> values, double duration, bool autoreverses, double repeatCount,
                      QObject *parent);
    ~KeyframeAnimation() override;

    std::function<void(double value)> step;
    std::function<void(bool finished)> didStop;
    // Pacing of each cycle: the cycle's fraction of time in, its fraction of the path out,
    // over the whole cycle rather than per key frame. None: linear.
    std::function<double(double)> timing;
    // The platform's ease-in-ease-out curve, the cubic Bézier (0.42, 0) (0.58, 1).
    static double easeInEaseOut(double t);

    void start();
    // Stops it, reports didStop(false) and deletes it later.
    void remove();
    bool isRunning() const { return m_running; }
    double valueAt(double elapsed) const;

private:
    void tick();
    QList<double> m_values;
    double m_duration;
    bool m_autoreverses;
    double m_repeatCount;
    double m_start = 0;
    bool m_running = false;
    Timer *m_timer = nullptr;
};

} // namespace platform
