/*
 * Runs a repeating or one-shot callback for a target object that may die first. A factory builds
 * the timer and its proxy, installs the forward and only then starts it. Each tick goes through
 * fire() to the proxy, which checks the weakly held target and calls the forward. A dead target
 * makes fire() stop the platform timer.
 */
#include "core/util/QVSafeTimer.h"

#include "platform/Timer.h"

QVSafeTimer::~QVSafeTimer()
{
    // Tells a fire() still on the stack that this object is gone.
    if (m_destroyedFlag)
        *m_destroyedFlag = true;
    if (m_aTimer)
        m_aTimer->stop();
}

std::shared_ptr<QVSafeTimerProxy> QVSafeTimer::proxyWithTarget(QObject *target)
{
    return std::make_shared<QVSafeTimerProxy>(target);
}

std::unique_ptr<QVSafeTimer> QVSafeTimer::create(double interval, QObject *target, const QVariant &userInfo,
                                                 bool repeats, const QString &mode)
{
    std::unique_ptr<QVSafeTimer> timer(new QVSafeTimer);
    timer->m_proxy = proxyWithTarget(target);
    timer->m_aTimer = std::make_unique<platform::Timer>();
    timer->m_userInfo = userInfo;
    timer->m_mode = mode;
    timer->m_interval = interval;
    timer->m_repeats = repeats;
    return timer;
}

std::unique_ptr<QVSafeTimer> QVSafeTimer::qv_scheduledTimerWithTimeInterval(double interval, QObject *target,
                                                                            Selector selector,
                                                                            const QVariant &userInfo,
                                                                            bool repeats, const QString &mode)
{
    auto timer = create(interval, target, userInfo, repeats, mode);
    // An empty selector still counts as delivered, so the timer keeps running while the target
    // lives.
    timer->m_proxy->setForward([selector = std::move(selector)](QObject *, QVSafeTimer &t) {
        if (selector)
            selector(t);
    });
    timer->start();
    return timer;
}

void QVSafeTimer::start()
{
    m_aTimer->start(m_interval, m_repeats, [this] { fire(); });
}

void QVSafeTimer::fire()
{
    bool destroyed = false;
    m_destroyedFlag = &destroyed;
    auto proxy = m_proxy; // outlives a callback that drops this timer
    const bool delivered = proxy->forwardInvocation(*this);
    // The callback destroyed this timer, so no member may be touched from here on.
    if (destroyed)
        return;
    m_destroyedFlag = nullptr;
    if (!delivered)
        m_aTimer->stop(); // the target is gone: nothing will ever listen again
}

bool QVSafeTimer::isValid() const
{
    return m_aTimer && m_aTimer->isActive();
}
