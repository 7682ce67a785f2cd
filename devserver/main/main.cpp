// vesmar-devserver: the local server for running the app and tools on this machine.
#include "devserver/lib/DevServer.h"
#include "devserver/lib/Store.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// End 0 is watched by the event loop and end 1 is written by the signal handler. Both stay -1
// until quitOnSignals makes the pair.
int g_signalPipe[2] = {-1, -1};

// A signal can interrupt the program at any point, so the handler may only make async-signal-safe
// calls. write is one; quitting the Qt loop from here is not, so a byte is sent and the loop does
// the rest.
void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &byte, 1);
}

// SIGINT and SIGTERM end the event loop, so the server closes its connections and the
// clients' pending requests fail at once instead of waiting for their time-out.
void quitOnSignals(QCoreApplication &app)
{
    // Without the pair the handlers are not installed, and both signals keep their default action
    // of ending the process.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
    // Installed last, so the handler cannot run before the descriptors and the notifier exist.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
}

// An absent option counts as success and leaves *port at the default it came with. 65535 is
// accepted; 65536, "-1" and "abc" print an error and return false, again without touching *port.
bool portOption(const QCommandLineParser &parser, const QString &name, quint16 *port)
{
    if (!parser.isSet(name))
        return true;
    bool ok = false;
    const uint value = parser.value(name).toUInt(&ok);
    if (!ok || value > 65535) {
        std::fprintf(stderr, "vesmar-devserver: --%s needs a port number\n", qPrintable(name));
        return false;
    }
    *port = quint16(value);
    return true;
}

} // namespace

// Exit code 2 means a bad port on the command line and 1 means the database or a port could not be
// opened. Otherwise the event loop's own code is returned.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Name and version are set before parsing because --version prints them.
    QCoreApplication::setApplicationName(QStringLiteral("vesmar-devserver"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VESMAR_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Local Vesmar server on 127.0.0.1 (request channel, IM, HTTP)."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOptions({
        {QStringLiteral("req-port"), QStringLiteral("Request channel port (default 9040)."),
         QStringLiteral("port")},
        {QStringLiteral("im-port"), QStringLiteral("IM port (default 9042)."), QStringLiteral("port")},
        {QStringLiteral("http-port"), QStringLiteral("HTTP port (default 9080)."), QStringLiteral("port")},
        {QStringLiteral("upload-port"), QStringLiteral("File upload port (default 9041)."),
         QStringLiteral("port")},
        {QStringLiteral("upload-dir"),
         QStringLiteral("Folder for uploaded files (default: a temporary one)."), QStringLiteral("dir")},
        {QStringLiteral("fixtures"), QStringLiteral("Folder of method fixtures."), QStringLiteral("dir")},
        {QStringLiteral("http-root"), QStringLiteral("Folder served over HTTP."), QStringLiteral("dir")},
        {QStringLiteral("data-dir"),
         QStringLiteral("Folder that keeps the server's database between runs (default: in memory)."),
         QStringLiteral("dir")},
        {QStringLiteral("reset"), QStringLiteral("Start the kept database again from the seed.")},
    });
    // Ends the process itself for --help, --version and unknown options, so the code below sees
    // only a command line that parsed.
    parser.process(app);

    devserver::Options options;
    // The || stops at the first bad port, so one error is printed even if several are wrong.
    if (!portOption(parser, QStringLiteral("req-port"), &options.reqPort) ||
        !portOption(parser, QStringLiteral("im-port"), &options.imPort) ||
        !portOption(parser, QStringLiteral("http-port"), &options.httpPort) ||
        !portOption(parser, QStringLiteral("upload-port"), &options.uploadPort))
        return 2;
    // An option that was not given yields an empty string here.
    options.fixturesDir = parser.value(QStringLiteral("fixtures"));
    options.httpRoot = parser.value(QStringLiteral("http-root"));
    options.uploadDir = parser.value(QStringLiteral("upload-dir"));
    options.dataDir = parser.value(QStringLiteral("data-dir"));
    options.reset = parser.isSet(QStringLiteral("reset"));

    // Declared after app, so it is destroyed first, while the application object still exists. Its
    // database state is checked before start, so no port is opened for a server without a store.
    devserver::DevServer server(options);
    if (const QString error = server.storeError(); !error.isEmpty()) {
        std::fprintf(stderr, "vesmar-devserver: cannot open the database: %s\n", qPrintable(error));
        return 1;
    }
    if (!server.start()) {
        std::fprintf(stderr, "vesmar-devserver: could not bind 127.0.0.1 ports %u, %u, %u, %u\n",
                     options.reqPort, options.imPort, options.httpPort, options.uploadPort);
        return 1;
    }
    // These addresses come from the running server, not from the options.
    std::printf("vesmar-devserver: request channel %s, IM %s, HTTP %s\n", qPrintable(server.reqAddress()),
                qPrintable(server.imAddress()), qPrintable(server.httpBaseUrl()));
    std::printf("vesmar-devserver: fixtures %s, HTTP root %s\n", qPrintable(server.fixturesDir()),
                qPrintable(server.httpRoot()));
    std::printf("vesmar-devserver: file upload %s\n", qPrintable(server.uploadAddress()));
    std::printf("vesmar-devserver: database %s\n",
                options.dataDir.isEmpty() ? "in memory" : qPrintable(server.store().path()));
    // stdout is buffered in blocks when it goes to a pipe or file. Without the flush, a program
    // that started this one might not see the addresses while the loop runs.
    std::fflush(stdout);
    // A signal that arrives between this call and exec is not lost: its byte waits in the socket
    // until the loop reads it.
    quitOnSignals(app);
    return app.exec();
}
