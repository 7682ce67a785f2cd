// bench_launch: starts `vesmar --grab-first-frame -` offscreen against the in-process
// local server until the tab frame's first frame is drawn, beside this program's own bare
// mode (a window of the phone's size, drawn once, grabbed, quit), alternating in one run.
// Prints medians and the ratios `launch/bare ratio X.XX` and `memory/bare ratio X.XX`
// (peak resident memory).
#include "devserver/lib/DevServer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRounds = 7;

class BareWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), Qt::white);
        if (!m_done) {
            m_done = true;
            QTimer::singleShot(0, qApp, [this] {
                grab();
                QCoreApplication::exit(0);
            });
        }
    }

private:
    bool m_done = false;
};

int runBare(int argc, char **argv)
{
    QApplication app(argc, argv);
    BareWindow w;
    w.resize(375, 812);
    w.show();
    return app.exec();
}

struct Sample {
    double seconds = 0;
    long maxRssKb = 0;
    int status = -1;
};

// Runs a program to its end; the wall time and its peak resident memory.
Sample runChild(const std::vector<std::string> &args, const std::vector<std::string> &env)
{
    QElapsedTimer timer;
    timer.start();
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid == 0) {
        for (const std::string &e : env)
            putenv(const_cast<char *>(strdup(e.c_str())));
        std::vector<char *> argv;
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        // Quiet children: only this program's lines count.
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    Sample s;
    int status = 0;
    rusage usage{};
    // The server lives in this process: keep its loop turning while the child runs.
    while (true) {
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid)
            break;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        QThread::usleep(200);
    }
    s.seconds = timer.nsecsElapsed() / 1e9;
    s.maxRssKb = usage.ru_maxrss;
    s.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return s;
}

template <class T> T median(std::vector<T> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--bare") == 0)
        return runBare(argc, argv);

    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    devserver::DevServer server;
    if (!server.start()) {
        std::fprintf(stderr, "bench_launch: the local server did not start\n");
        return 1;
    }
    const std::string self = QCoreApplication::applicationFilePath().toStdString();
    std::vector<double> appTimes, bareTimes;
    std::vector<long> appMem, bareMem;
    for (int round = 0; round < kRounds; ++round) {
        QTemporaryDir home; // every launch is a first start
        const std::vector<std::string> env{"QT_QPA_PLATFORM=offscreen",
                                           "VESMAR_SERVER=" + server.reqAddress().toStdString(),
                                           "VESMAR_IM_SERVER=" + server.imAddress().toStdString(),
                                           "VESMAR_WEB_HOST=" + server.httpBaseUrl().toStdString(),
                                           "VESMAR_HOME=" + home.path().toStdString()};
        const Sample bare = runChild({self, "--bare"}, env);
        const Sample launched = runChild({VESMAR_APP_BINARY, "--grab-first-frame", "-"}, env);
        if (bare.status != 0 || launched.status != 0) {
            std::fprintf(stderr, "bench_launch: a run failed (bare %d, app %d)\n", bare.status,
                         launched.status);
            return 1;
        }
        bareTimes.push_back(bare.seconds);
        appTimes.push_back(launched.seconds);
        bareMem.push_back(bare.maxRssKb);
        appMem.push_back(launched.maxRssKb);
        std::printf("round %d: app %.1f ms %ld KiB, bare %.1f ms %ld KiB\n", round + 1,
                    launched.seconds * 1e3, launched.maxRssKb, bare.seconds * 1e3, bare.maxRssKb);
    }
    const double app_ms = median(appTimes) * 1e3, bare_ms = median(bareTimes) * 1e3;
    const long app_kb = median(appMem), bare_kb = median(bareMem);
    std::printf("launch median: app %.1f ms, bare %.1f ms\n", app_ms, bare_ms);
    std::printf("peak memory median: app %ld KiB, bare %ld KiB\n", app_kb, bare_kb);
    std::printf("launch/bare ratio %.2f\n", app_ms / bare_ms);
    std::printf("memory/bare ratio %.2f\n", double(app_kb) / double(bare_kb));
    return 0;
}
