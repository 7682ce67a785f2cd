// bench_launch: starts `vesmar --grab-first-frame -` offscreen against the in-process
// local server until the tab frame's first frame is drawn, beside a bare window program (a
// window of the phone's size with one line of Latin and Chinese text, drawn once, grabbed,
// quit, linked against Qt Widgets alone) and the same program linked against every shared
// library the app links, in turn in one run. The text is the least a Chinese first frame
// draws: the font configuration read, the Latin and the CJK face opened. The same bare
// window without text runs too, for the record. Prints medians, the shared objects each
// had mapped, and last the ratios `launch/bare ratio X.XX` and `memory/bare ratio X.XX`
// (peak resident memory), each with the linked window's ratio beside it: the floor the
// app's libraries alone set.
#include "devserver/lib/DevServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRounds = 7;

struct Sample {
    double seconds = 0;
    long maxRssKb = 0;
    int status = -1;
    int objects = 0; // shared objects mapped, the most seen while it ran
};

// Distinct shared objects in a process's map.
int mappedObjects(pid_t pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return 0;
    QSet<QByteArray> objects;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const int slash = line.indexOf('/');
        if (slash >= 0 && line.indexOf(".so", slash) > 0)
            objects.insert(line.mid(slash));
    }
    return int(objects.size());
}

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
    QElapsedTimer sinceMap;
    sinceMap.start();
    while (true) {
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid)
            break;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        if (sinceMap.elapsed() >= 5) {
            s.objects = std::max(s.objects, mappedObjects(pid));
            sinceMap.restart();
        }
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
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    devserver::DevServer server;
    if (!server.start()) {
        std::fprintf(stderr, "bench_launch: the local server did not start\n");
        return 1;
    }
    std::vector<double> appTimes, bareTimes, linkedTimes, blankTimes;
    std::vector<long> appMem, bareMem, linkedMem, blankMem;
    std::vector<int> appObjects, bareObjects, linkedObjects;
    for (int round = 0; round < kRounds; ++round) {
        QTemporaryDir home; // every launch is a first start
        const std::vector<std::string> env{"QT_QPA_PLATFORM=offscreen",
                                           "VESMAR_SERVER=" + server.reqAddress().toStdString(),
                                           "VESMAR_IM_SERVER=" + server.imAddress().toStdString(),
                                           "VESMAR_WEB_HOST=" + server.httpBaseUrl().toStdString(),
                                           "VESMAR_HOME=" + home.path().toStdString()};
        const Sample bare = runChild({VESMAR_BARE_BINARY}, env);
        const Sample linked = runChild({VESMAR_LINKED_BINARY}, env);
        const Sample launched = runChild({VESMAR_APP_BINARY, "--grab-first-frame", "-"}, env);
        const Sample blank = runChild({VESMAR_BARE_BINARY, "--blank"}, env);
        if (bare.status != 0 || linked.status != 0 || launched.status != 0 || blank.status != 0) {
            std::fprintf(stderr, "bench_launch: a run failed (bare %d, linked %d, app %d, blank %d)\n",
                         bare.status, linked.status, launched.status, blank.status);
            return 1;
        }
        blankTimes.push_back(blank.seconds);
        blankMem.push_back(blank.maxRssKb);
        bareTimes.push_back(bare.seconds);
        linkedTimes.push_back(linked.seconds);
        appTimes.push_back(launched.seconds);
        bareMem.push_back(bare.maxRssKb);
        linkedMem.push_back(linked.maxRssKb);
        appMem.push_back(launched.maxRssKb);
        bareObjects.push_back(bare.objects);
        linkedObjects.push_back(linked.objects);
        appObjects.push_back(launched.objects);
        std::printf("round %d: app %.1f ms %ld KiB, bare %.1f ms %ld KiB, linked %.1f ms %ld KiB\n",
                    round + 1, launched.seconds * 1e3, launched.maxRssKb, bare.seconds * 1e3, bare.maxRssKb,
                    linked.seconds * 1e3, linked.maxRssKb);
    }
    const double app_ms = median(appTimes) * 1e3, bare_ms = median(bareTimes) * 1e3,
                 linked_ms = median(linkedTimes) * 1e3;
    const long app_kb = median(appMem), bare_kb = median(bareMem), linked_kb = median(linkedMem);
    std::printf("launch median: app %.1f ms, bare %.1f ms, bare linked against the app's libraries %.1f ms\n",
                app_ms, bare_ms, linked_ms);
    std::printf("peak memory median: app %ld KiB, bare %ld KiB, linked %ld KiB\n", app_kb, bare_kb,
                linked_kb);
    std::printf("bare window without text (for the record): %.1f ms, %ld KiB\n", median(blankTimes) * 1e3,
                median(blankMem));
    std::printf("shared objects mapped: app %d, bare %d, linked %d\n", median(appObjects),
                median(bareObjects), median(linkedObjects));
    std::printf("launch/bare ratio %.2f (linked floor %.2f)\n", app_ms / bare_ms, linked_ms / bare_ms);
    std::printf("memory/bare ratio %.2f (linked floor %.2f)\n", double(app_kb) / double(bare_kb),
                double(linked_kb) / double(bare_kb));
    return 0;
}
