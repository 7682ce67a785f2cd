#pragma once

#include "core/util/QVSafeTimerProxy.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

namespace platform {
class Timer;
}

// A timer for a view that may go away while it runs. The owner keeps the returned object;
// dropping it stops the timer. The target is held weakly: once it is destroyed nothing
// fires any more and the timer ends. Runs on platform::Timer, so the test clock drives it.
class QVSafeTimer {
public:
    ~QVSafeTimer();
    QVSafeTimer(const QVSafeTimer &) = delete;
    QVSafeTimer &operator=(const QVSafeTimer &) = delete;

    static std::shared_ptr<QVSafeTimerProxy> proxyWithTarget(QObject *target);

    // selector runs with the timer on every firing while target lives. The mode is kept
    // for callers that name one; Qt timers fire during scrolling anyway.
    using Selector = std::function<void(QVSafeTimer &timer)>;
    static std::unique_ptr<QVSafeTimer> qv_scheduledTimerWithTimeInterval(double interval, QObject *target,
                                                                          Selector selector,
                                                                          const QVariant &userInfo,
                                                                          bool repeats,
                                                                          const QString &mode = QString());

    // The usual form: a member function of the target, called on the live target only.
    template <class T>
    static std::unique_ptr<QVSafeTimer>
    qv_scheduledTimerWithTimeInterval(double interval, T *target, void (T::*selector)(),
                                      const QVariant &userInfo, bool repeats, const QString &mode = QString())
    {
        auto timer = create(interval, target, userInfo, repeats, mode);
        timer->m_proxy->setForward(
            [selector](QObject *t, QVSafeTimer &) { (static_cast<T *>(t)->*selector)(); });
        timer->start();
        return timer;
    }

    std::shared_ptr<QVSafeTimerProxy> proxy() const { return m_proxy; }
    platform::Timer *aTimer() const { return m_aTimer.get(); }
    QVariant userInfo() const { return m_userInfo; }
    QString mode() const { return m_mode; }
    bool isValid() const;

private:
    QVSafeTimer() = default;
    static std::unique_ptr<QVSafeTimer> create(double interval, QObject *target, const QVariant &userInfo,
                                               bool repeats, const QString &mode);
    void start();
    void fire();

    std::shared_ptr<QVSafeTimerProxy> m_proxy;
    std::unique_ptr<platform::Timer> m_aTimer;
    QVariant m_userInfo;
    QString m_mode;
    double m_interval = 0;
    bool m_repeats = false;
    // Set while firing: the callback may drop this very timer.
    bool *m_destroyedFlag = nullptr;
};
