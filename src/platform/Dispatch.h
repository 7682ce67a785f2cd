#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

class QThreadPool;

namespace platform {

class Dispatch {
public:
    static bool isMainThread();
    // Runs fn on the main thread: inline when already there, else queued.
    static void onMain(std::function<void()> fn);
    // Always queued to the main thread, even from the main thread.
    static void toMain(std::function<void()> fn);
    // Queued like toMain, and dropped when context is destroyed before it runs.
    // A null context never drops.
    static void toMain(QObject *context, std::function<void()> fn);
    // Runs fn on the main thread after the given seconds (platform::Clock time);
    // dropped when context is destroyed first. A null context never drops.
    static void after(double seconds, QObject *context, std::function<void()> fn);
};

// Named background queues. The same label gives the same queue for the process.
class DispatchQueue {
public:
    static std::shared_ptr<DispatchQueue> concurrent(const QString &label);
    static std::shared_ptr<DispatchQueue> serial(const QString &label);

    void async(std::function<void()> fn);
    // Runs fn on the queue and waits for it; on a serial queue that is after everything
    // submitted before. Never call it from work running on the same serial queue.
    void sync(std::function<void()> fn);
    // Blocks until everything submitted so far has run (tests and shutdown only).
    void waitForIdle();
    // waitForIdle on every named queue. Called before the application object goes, so no
    // worker touches fonts or other application state after it.
    static void waitForAllIdle();
    QString label() const { return m_label; }
    bool isSerial() const { return m_serial; }

    // Concurrent queues only: after a job one worker stays awake up to this long (0 = off,
    // the default), so the next job of a series starts on it without a thread wake-up. A
    // job that comes while that worker is busy goes to the pool as usual. Waiting awake
    // only pays while a processor is free: by default no worker waits while the machine
    // has more work than processors, and one taken off its processor stops waiting.
    enum class SpinWhen { ProcessorsFree, Always };
    void setWakeSpin(std::chrono::microseconds spin, SpinWhen when = SpinWhen::ProcessorsFree);
    bool hasAwakeWorker() const; // one worker is waiting for the next job (for tests)

    DispatchQueue(const QString &label, bool serial);
    ~DispatchQueue();

private:
    using Job = std::shared_ptr<std::function<void()>>;
    void runThenSpin(const Job &job);

    QString m_label;
    bool m_serial;
    std::unique_ptr<QThreadPool> m_pool;

    // The awake worker: 0 none, 1 waiting for a job, 2 a job handed to it (or running on it).
    std::atomic<int> m_spinState{0};
    std::atomic<bool> m_spinJobReady{false};
    Job m_spinJob; // written by the one caller that claimed the worker (state 1 -> 2)
    std::atomic<std::chrono::nanoseconds::rep> m_spinNs{0};
    std::atomic<bool> m_spinAlways{false};
    std::atomic<std::chrono::steady_clock::rep> m_spinQuietUntil{0}; // no worker waits before then
};

} // namespace platform
