/*
 * Records fatal signals and main-thread stalls in log files under the caches folder. Starting
 * opens the crash log, installs the signal handlers and, if asked, runs a watchdog thread that
 * pings the application and logs a missing answer. The shared Reporter is guarded by its lock,
 * apart from the atomic stall count; stop() ends the thread and closes the log, after which a new
 * start is possible.
 */
#include "sdk/CrashReporter.h"

#include "platform/Locked.h"
#include "platform/Sandbox.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QMetaObject>
#include <QThread>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

struct Reporter {
    std::mutex lock; // "crash.reporter"
    bool started = false;
    QString appId, version, userId;
    CrashReporter::Config config;
    std::thread watchdog;
    std::condition_variable wake;
    bool stopping = false;
    std::atomic<int> stalls{0};
};

// Never deleted, so no destructor runs at exit on a thread, lock or condition that may still be in
// use.
Reporter &reporter()
{
    static Reporter *r = new Reporter; // lives for the process
    return *r;
}

// Opened in advance, so the signal handler has nothing to do but write; -1 means no log.
int g_crashFd = -1;

// Keeps to calls allowed in a signal handler: no allocation, locks or Qt. Restoring the default
// action and raising again lets the process end by the same signal.
void onFatalSignal(int sig)
{
    if (g_crashFd >= 0) {
        static const char line[] = "fatal signal\n";
        [[maybe_unused]] const ssize_t n = ::write(g_crashFd, line, sizeof line - 1);
    }
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void appendLine(const QString &name, const QString &text)
{
    QFile f(QDir(CrashReporter::reportFolder()).filePath(name));
    if (f.open(QIODevice::Append))
        f.write(text.toUtf8() + '\n');
}

// Posts one ping per round and waits out the time-out. With 3 s, a main thread blocked for 10 s
// from the start of a round adds three stalls.
void watch()
{
    Reporter &r = reporter();
    std::unique_lock<std::mutex> guard(r.lock);
    while (!r.stopping) {
        // Shared with the posted call, which may run long after this round has ended.
        auto answered = std::make_shared<std::atomic<bool>>(false);
        if (QCoreApplication *app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app, [answered] { answered->store(true); }, Qt::QueuedConnection);
        const auto timeout = std::chrono::milliseconds(qint64(r.config.blockMonitorTimeout * 1000));
        // Waiting releases the lock, so the setters can work meanwhile; stop() cuts the wait
        // short.
        r.wake.wait_for(guard, timeout, [&] { return r.stopping; });
        if (!r.stopping && !answered->load()) {
            ++r.stalls;
            const QString line =
                QStringLiteral("%1 stall app=%2 version=%3")
                    .arg(QDateTime::currentDateTimeUtc().toString(Qt::ISODate), r.appId, r.version);
            // The line is built under the lock, but the file is written without it, so slow
            // storage does not hold up other callers.
            guard.unlock();
            appendLine(QStringLiteral("stalls.log"), line);
            guard.lock();
        }
    }
}

} // namespace

// A second call is ignored until stop() has run.
void CrashReporter::startWithAppId(const QString &appId, const Config &config)
{
    Reporter &r = reporter();
    {
        std::lock_guard<std::mutex> guard(r.lock);
        if (r.started)
            return;
        r.started = true;
        r.appId = appId;
        r.config = config;
        r.stopping = false;
    }
    // The folder must exist before the open, which creates the file but not its directory.
    platform::Sandbox::ensureDir(reportFolder());
    const QByteArray path = QDir(reportFolder()).filePath(QStringLiteral("crashes.log")).toLocal8Bit();
    g_crashFd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
        std::signal(sig, onFatalSignal);
    if (config.blockMonitorEnable && config.blockMonitorTimeout > 0 && QCoreApplication::instance()) {
        r.watchdog = std::thread(watch);
        // The watchdog posts to the application: it ends before the application does.
        qAddPostRoutine(CrashReporter::stop);
    }
}

bool CrashReporter::isStarted()
{
    return platform::lockedCopy(reporter().lock, reporter().started);
}

void CrashReporter::setAppVersion(const QString &version)
{
    platform::lockedSet(reporter().lock, reporter().version, version);
}

QString CrashReporter::appVersion()
{
    return platform::lockedCopy(reporter().lock, reporter().version);
}

void CrashReporter::setUserIdentifier(const QString &userId)
{
    platform::lockedSet(reporter().lock, reporter().userId, userId);
}

QString CrashReporter::userIdentifier()
{
    return platform::lockedCopy(reporter().lock, reporter().userId);
}

QString CrashReporter::reportFolder()
{
    return QDir(platform::Sandbox::caches()).filePath(QStringLiteral("CrashReports"));
}

// Counts over the whole process; a restart does not set it back to zero.
int CrashReporter::stallCount()
{
    return reporter().stalls.load();
}

// May be called again or without a start, as the thread and the descriptor are checked first.
void CrashReporter::stop()
{
    Reporter &r = reporter();
    {
        std::lock_guard<std::mutex> guard(r.lock);
        // Set under the lock, so the watchdog cannot miss it between checking the flag and going
        // to sleep.
        r.stopping = true;
        r.started = false;
    }
    r.wake.notify_all();
    // Joined outside the lock, which the watchdog needs to take again before it can leave its
    // wait.
    if (r.watchdog.joinable())
        r.watchdog.join();
    if (g_crashFd >= 0) {
        ::close(g_crashFd);
        // The signal handlers stay installed; with -1 they skip the write and just pass the signal
        // on.
        g_crashFd = -1;
    }
}
