/*
 * Runs work on the main thread, after a delay, or on labelled queues that each own a thread pool.
 * after moves to the main thread first and there picks a Qt timer or, under the test clock, the
 * TestSchedule. async starts a pool job or hands the work to a worker still awake after its last
 * one. That hand-over runs on m_spinState: 0 when none waits, 1 when a worker waits, 2 when a
 * caller has claimed it. ThreadHandoff's release and acquire calls pair up around the passing of
 * work between threads.
 */
#include "platform/Dispatch.h"

#include "platform/AwakeWait.h"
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
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace platform {

bool Dispatch::isMainThread()
{
    auto *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void Dispatch::onMain(std::function<void()> fn)
{
    // Without an application object no thread counts as main, and toMain then drops fn.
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
    // Sharing the function gives release and acquire the same address to name, however often the
    // lambda around it is copied.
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
        // Checked when the call is about to run, since context may be deleted while it waits in
        // the queue.
        if (ctx)
            fn();
    });
}

void Dispatch::after(double seconds, QObject *context, std::function<void()> fn)
{
    if (!isMainThread()) {
        QPointer<QObject> ctx(context);
        // A null ctx later could mean no context or a deleted one; only the deleted one drops the
        // call.
        const bool hasContext = context != nullptr;
        toMain([seconds, ctx, hasContext, fn = std::move(fn)]() mutable {
            if (hasContext && !ctx)
                return;
            // The delay starts here, once the main thread has picked the call up.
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
    // The prefix keeps a serial and a concurrent queue with the same label apart, as "s:io" and
    // "c:io".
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
    // Jobs use this object's members, so they have to end before those go.
    waitForIdle();
}

namespace {
using SpinClock = std::chrono::steady_clock;
} // namespace

void DispatchQueue::setWakeSpin(std::chrono::microseconds spin, SpinWhen when)
{
    // A serial queue never waits awake: its one thread would sit in the wait while a job queued
    // during a handed one stays in the pool, and a later hand-over could overtake it.
    if (m_serial)
        return;
    m_spinAlways = when == SpinWhen::Always;
    m_spinNs = std::chrono::duration_cast<std::chrono::nanoseconds>(std::max(spin, {})).count();
}

bool DispatchQueue::hasAwakeWorker() const
{
    return m_spinState.load() == 1;
}

void DispatchQueue::async(std::function<void()> fn)
{
    auto job = std::make_shared<std::function<void()>>(std::move(fn));
    ThreadHandoff::release(job.get());
    // A worker awake and idle after its last job takes this one at once; a busy one does not.
    int waiting = 1;
    // Moving 1 to 2 gives this caller the sole right to fill m_spinJob; the others use the pool.
    // The release store after it makes the job visible to the worker.
    if (m_spinState.compare_exchange_strong(waiting, 2, std::memory_order_acq_rel)) {
        m_spinJob = std::move(job);
        m_spinJobReady.store(true, std::memory_order_release);
        return;
    }
    ThreadHandoff::Scope handoff;
    m_pool->start([this, job] { runThenSpin(job); });
}

// On a pool thread: the job, then (when no other worker is awake) a bounded wait for the
// next one. The handed jobs run inside this pool job, so waitForIdle still waits for them.
void DispatchQueue::runThenSpin(const Job &first)
{
    ThreadHandoff::acquire(first.get());
    (*first)();
    ThreadHandoff::release(this);
    // No wait follows when none is set, when a quiet period is still running, or when no processor
    // is free, unless the spin is set to Always.
    if (m_spinNs.load() <= 0 || SpinClock::now().time_since_epoch().count() < m_spinQuietUntil.load() ||
        (!m_spinAlways.load() && !processorsToSpare()))
        return;
    int none = 0;
    if (!m_spinState.compare_exchange_strong(none, 1, std::memory_order_acq_rel))
        return;
    auto idleSince = SpinClock::now();
    auto last = idleSince;
    for (;;) {
        if (m_spinJobReady.load(std::memory_order_acquire)) {
            Job job = std::move(m_spinJob);
            // The state stays 2 while the job runs, so no caller writes to the slot; the store of
            // 1 below opens it again.
            m_spinJobReady.store(false, std::memory_order_relaxed);
            ThreadHandoff::acquire(job.get());
            (*job)();
            ThreadHandoff::release(this);
            job.reset();
            idleSince = last = SpinClock::now();
            m_spinState.store(1, std::memory_order_release);
            continue;
        }
        const auto now = SpinClock::now();
        // Looks are normally a yield apart; a gap of 80 microseconds is over the limit of 50 and
        // starts the quiet period.
        const bool preempted = now - last > kAwakeWaitPreempted;
        last = now;
        if (preempted)
            m_spinQuietUntil = (now + kAwakeWaitQuiet).time_since_epoch().count();
        if (preempted || now - idleSince >= std::chrono::nanoseconds(m_spinNs.load())) {
            int idle = 1;
            // A plain store of 0 could strand the job of a caller that had just moved the state to
            // 2.
            if (m_spinState.compare_exchange_strong(idle, 0, std::memory_order_acq_rel))
                return;
            continue; // claimed just now: its job is on the way
        }
        std::this_thread::yield();
    }
}

void DispatchQueue::waitForAllIdle()
{
    QList<std::shared_ptr<DispatchQueue>> all;
    {
        std::lock_guard<std::mutex> guard(g_queuesLock);
        // The copy lets the lock go before the waits; a running job that asks for a named queue
        // would otherwise deadlock.
        all = queues().values();
    }
    for (const auto &q : all)
        q->waitForIdle();
}

void DispatchQueue::sync(std::function<void()> fn)
{
    std::mutex lock; // "dispatch.sync"
    std::condition_variable doneChanged;
    bool done = false;
    // Must not be called from a job of the same serial queue: its only thread would wait here for
    // itself. Capturing by reference works because this frame stays until done is set.
    async([&] {
        fn();
        std::lock_guard<std::mutex> guard(lock);
        done = true;
        // Notified under the lock, so the waiter can't return and destroy doneChanged during the
        // call.
        doneChanged.notify_one();
    });
    std::unique_lock<std::mutex> guard(lock);
    doneChanged.wait(guard, [&] { return done; });
}

void DispatchQueue::waitForIdle()
{
    // An awake worker's wait is part of its pool job, so this also lasts until that wait ends.
    m_pool->waitForDone();
    ThreadHandoff::acquire(this);
}

} // namespace platform
