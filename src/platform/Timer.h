#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QTimer;

namespace platform {

// A one-shot or repeating timer on the main thread that follows platform::Clock:
// a QTimer in the app, the manual schedule under the test clock.
class Timer : public QObject {
    Q_OBJECT
public:
    explicit Timer(QObject *parent = nullptr);
    ~Timer() override;

    void start(double intervalSeconds, bool repeats, std::function<void()> fire);
    void stop();
    bool isActive() const;
    double interval() const { return m_interval; }
    bool repeats() const { return m_repeats; }

private:
    friend class Clock;
    friend class TestSchedule;
    void fireNow();

    double m_interval = 0;
    bool m_repeats = false;
    bool m_active = false;
    std::function<void()> m_fire;
    QTimer *m_qtimer = nullptr;
    quint64 m_scheduleId = 0;
};

} // namespace platform
