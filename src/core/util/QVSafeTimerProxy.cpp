#include "core/util/QVSafeTimerProxy.h"

bool QVSafeTimerProxy::forwardInvocation(QVSafeTimer &timer)
{
    QObject *target = m_aTarget.data();
    if (!target)
        return false;
    auto forward = m_forward; // the target may drop the timer (and this proxy) while it runs
    if (forward)
        forward(target, timer);
    return true;
}
