#pragma once

#include <QObject>
#include <QString>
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
    // Blocks until everything submitted so far has run (tests and shutdown only).
    void waitForIdle();
    // waitForIdle on every named queue. Called before the application object goes, so no
    // worker touches fonts or other application state after it.
    static void waitForAllIdle();
    QString label() const { return m_label; }
    bool isSerial() const { return m_serial; }

    DispatchQueue(const QString &label, bool serial);
    ~DispatchQueue();

private:
    QString m_label;
    bool m_serial;
    std::unique_ptr<QThreadPool> m_pool;
};

} // namespace platform
