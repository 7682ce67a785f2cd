#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QVSafeTimer;

// What the timer calls: it holds its target weakly and passes each firing on while the
// target lives.
class QVSafeTimerProxy {
public:
    using Forward = std::function<void(QObject *target, QVSafeTimer &timer)>;

    explicit QVSafeTimerProxy(QObject *target) : m_aTarget(target) {}

    QObject *aTarget() const { return m_aTarget.data(); }
    void setForward(Forward forward) { m_forward = std::move(forward); }
    // False when the target is gone (nothing was forwarded).
    bool forwardInvocation(QVSafeTimer &timer);

private:
    QPointer<QObject> m_aTarget;
    Forward m_forward;
};
