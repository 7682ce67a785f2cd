// vmcall: sends one server method through the app's own request link and prints the
// reply's status, code, msg and data. Exit status 0 only for status 0.
//
//   vmcall METHOD [key=value ...]
//
// VESMAR_SERVER names the server ("host:port"; default the local server), VESMAR_SESSION
// an optional session id sent as the cookie.
#include "core/link/QVUdpConfig.h"
#include "core/link/QVUdpNetwork.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <cstdio>

namespace {

constexpr uint kAppType = 8;
constexpr uint kEnvironmentTest = 0;

int usage()
{
    std::fprintf(stderr,
                 "usage: vmcall METHOD [key=value ...] | --version\n"
                 "  VESMAR_SERVER=host:port  server of the request channel (default: the local server)\n"
                 "  VESMAR_SESSION=id        send this session id as the cookie\n");
    return 2;
}

// Log lines go to stderr; a reply the link keeps from its caller (the session's own
// codes) still ends the call, with the code the delegate heard.
class VmcallDelegate : public QVUdpNetworkCallbackDelegate {
public:
    void udpNetworkOutputLog(const QString &line) override
    {
        std::fprintf(stderr, "vmcall: %s\n", qPrintable(line));
        if (line == QStringLiteral("UDP_CommonReq_接口请求异地登录")) {
            answered = true;
            std::printf("status: 3\ncode: %s\nmsg: (kept from the caller by the link)\ndata: (none)\n",
                        qPrintable(lastCode));
            std::fflush(stdout);
            QCoreApplication::exit(1);
        }
    }
    void udpNetworkCommonReqErrorCallback(const QString &code) override { lastCode = code; }
    QString lastCode;
    bool answered = false; // the link kept the reply from the caller: an answer all the same
};

QString dataText(const QJsonValue &data)
{
    if (data.isObject())
        return QString::fromUtf8(QJsonDocument(data.toObject()).toJson(QJsonDocument::Indented)).trimmed();
    if (data.isArray())
        return QString::fromUtf8(QJsonDocument(data.toArray()).toJson(QJsonDocument::Indented)).trimmed();
    if (data.isUndefined())
        return QStringLiteral("(none)");
    // A bare value prints as its JSON text.
    const QString wrapped = QString::fromUtf8(QJsonDocument(QJsonArray{data}).toJson(QJsonDocument::Compact));
    return wrapped.mid(1, wrapped.size() - 2);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 1 &&
        (args.first() == QLatin1String("--version") || args.first() == QLatin1String("-v"))) {
        std::printf("vmcall %s\n", VESMAR_VERSION);
        return 0;
    }
    if (args.isEmpty() || args.first().startsWith(QLatin1Char('-')))
        return usage();

    const QString method = args.first();
    Params params;
    for (const QString &arg : args.mid(1)) {
        const qsizetype eq = arg.indexOf(QLatin1Char('='));
        if (eq <= 0) {
            std::fprintf(stderr, "vmcall: parameter \"%s\" is not key=value\n", qPrintable(arg));
            return usage();
        }
        params.insert(arg.left(eq), arg.mid(eq + 1));
    }

    QVUdpConfig::configApp(kAppType, kEnvironmentTest);
    const QString session = qEnvironmentVariable("VESMAR_SESSION");
    if (!session.isEmpty())
        QVUdpConfig::setupCookie(QStringLiteral("session_id=%1").arg(session));

    VmcallDelegate delegate;
    QVUdpNetwork::shared().setCallbackDelegate(&delegate);

    int exitStatus = 1;
    bool answered = false;
    QVUdpNetwork::shared().reqWithInterface(
        method, params, [&](uint status, int code, const QString &msg, const QJsonValue &data) {
            answered = true;
            std::printf("status: %u\ncode: %d\nmsg: %s\ndata: %s\n", status, code, qPrintable(msg),
                        qPrintable(dataText(data)));
            std::fflush(stdout);
            exitStatus = status == 0 ? 0 : 1;
            QCoreApplication::exit(exitStatus);
        });
    // The channel answers a lost request after its own time-out; this only bounds the wait.
    QTimer::singleShot(int((ReqClient::timeoutSeconds() + 5) * 1000), &app,
                       [] { QCoreApplication::exit(1); });
    app.exec();
    QVUdpNetwork::shared().setCallbackDelegate(nullptr);
    if (!answered && !delegate.answered)
        std::fprintf(stderr, "vmcall: no answer\n");
    return exitStatus;
}
