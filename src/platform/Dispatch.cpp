#include "platform/Dispatch.h"

#include "platform/Clock.h"
#include "platform/Numbers.h"
#include "platform/TestSchedule.h"
#include "platform/ThreadHandoff.h"

#include <QCoreApplication>
#include <QMap>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <climits>
#include <cmath>
#include <mutex>

namespace platform {

bool Dispatch::isMainThread()
{
    auto *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void Dispatch::onMain(std::function<void()> fn)
{
    if (isMainThread()) {
        fn();
        return;
    }
    toMain(std::move(fn));
}

void Dispatch::toMain(std::function<void()> fn)
{
    auto *app = QCoreApplication::instance();
    if (!app)
        return;
    auto job = std::make_shared<std::function<void()>>(std::move(fn));
    ThreadHandoff::release(job.get());
    ThreadHandoff::Scope handoff;
    QMetaObject::invokeMethod(
        app,
        [job] {
            ThreadHandoff::acquire(job.get());
            (*job)();
        },
        Qt::QueuedConnection);
}

void Dispatch::toMain(QObject *context, std::function<void()> fn)
{
    if (!context) {
        toMain(std::move(fn));
        return;
    }
    QPointer<QObject> ctx(context);
    toMain([ctx, fn = std::move(fn)] {
        if (ctx)
            fn();
    });
}

void Dispatch::after(double seconds, QObject *context, std::function<void()> fn)
{
    if (!isMainThread()) {
        QPointer<QObject> ctx(context);
        const bool hasContext = context != nullptr;
        toMain([seconds, ctx, hasContext, fn = std::move(fn)]() mutable {
            if (hasContext && !ctx)
                return;
            after(seconds, ctx.data(), std::move(fn));
        });
        return;
    }
    // Negative or no number (NaN) is no delay; a NaN due time would break the schedule's order.
    if (!(seconds > 0))
        seconds = 0;
    if (Clock::isTestClock()) {
        TestSchedule::instance().add(Clock::now() + seconds, context, context != nullptr, std::move(fn));
        return;
    }
    QObject *target = context ? context : QCoreApplication::instance();
    QTimer::singleShot(timerMilliseconds(seconds), Qt::PreciseTimer, target, std::move(fn));
}

namespace {
std::mutex g_queuesLock; // "dispatch.queues"
QMap<QString, std::shared_ptr<DispatchQueue>> &queues()
{
    static QMap<QString, std::shared_ptr<DispatchQueue>> q;
    return q;
}

std::shared_ptr<DispatchQueue> namedQueue(const QString &label, bool serial)
{
    std::lock_guard<std::mutex> guard(g_queuesLock);
    const QString key = (serial ? QStringLiteral("s:") : QStringLiteral("c:")) + label;
    auto &q = queues()[key];
    if (!q)
        q = std::make_shared<DispatchQueue>(label, serial);
    return q;
}
} // namespace

std::shared_ptr<DispatchQueue> DispatchQueue::concurrent(const QString &label)
{
    return namedQueue(label, false);
}

std::shared_ptr<DispatchQueue> DispatchQueue::serial(const QString &label)
{
    return namedQueue(label, true);
}

DispatchQueue::DispatchQueue(const QString &label, bool serial)
    : m_label(label), m_serial(serial), m_pool(std::make_unique<QThreadPool>())
{
    // One thread keeps submission order; QThreadPool runs equal-priority work FIFO.
    m_pool->setMaxThreadCount(serial ? 1 : std::max(4, QThread::idealThreadCount()));
    m_pool->setExpiryTimeout(-1);
    m_pool->setObjectName(label);
}

DispatchQueue::~DispatchQueue()
{
    waitForIdle();
}

void DispatchQueue::async(std::function<void()> fn)
{
    auto job = std::make_shared<std::function<void()>>(std::move(fn));
    ThreadHandoff::release(job.get());
    ThreadHandoff::Scope handoff;
    m_pool->start([this, job] {
        ThreadHandoff::acquire(job.get());
        (*job)();
        ThreadHandoff::release(this);
    });
}

void DispatchQueue::waitForAllIdle()
{
    QList<std::shared_ptr<DispatchQueue>> all;
    {
        std::lock_guard<std::mutex> guard(g_queuesLock);
        all = queues().values();
    }
    for (const auto &q : all)
        q->waitForIdle();
}

void DispatchQueue::waitForIdle()
{
    m_pool->waitForDone();
    ThreadHandoff::acquire(this);
}

} // namespace platform
