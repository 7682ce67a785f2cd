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
