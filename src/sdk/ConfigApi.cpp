#include "sdk/ConfigApi.h"

#include "platform/Bundle.h"

#include <mutex>

namespace {

struct ConfigValues {
    QString project;
    QString env;
    QString cookie;
    QString userAgent;
    quint32 uid = 0;
    QString requestOverride;
    QString imOverride;
};

// "sdk.config": the values are set on the main thread and read at send time on others.
std::mutex g_mutex;
ConfigValues g_values;

constexpr quint16 kLocalRequestPort = 9040;
constexpr quint16 kImPortOffset = 2; // the IM listens two ports above the request channel

QString localRequestServer()
{
    const QString named = qEnvironmentVariable("VESMAR_SERVER");
    return named.isEmpty() ? QStringLiteral("127.0.0.1:%1").arg(kLocalRequestPort) : named;
}

QString localImServer()
{
    const QString named = qEnvironmentVariable("VESMAR_IM_SERVER");
    if (!named.isEmpty())
        return named;
    const QString req = localRequestServer();
    const int colon = req.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    const uint port = colon < 0 ? 0 : req.mid(colon + 1).toUInt(&ok);
    if (!ok || port == 0 || port + kImPortOffset > 65535)
        return QStringLiteral("127.0.0.1:%1").arg(kLocalRequestPort + kImPortOffset);
    return req.left(colon + 1) + QString::number(port + kImPortOffset);
}

} // namespace

void ConfigApi::setProject(const QString &project)
{
    std::lock_guard lock(g_mutex);
    g_values.project = project;
}

void ConfigApi::setEnv(const QString &env)
{
    std::lock_guard lock(g_mutex);
    g_values.env = env;
}

void ConfigApi::setCookie(const QString &cookie)
{
    std::lock_guard lock(g_mutex);
    g_values.cookie = cookie;
}

void ConfigApi::setUserAgent(const QString &userAgent)
{
    std::lock_guard lock(g_mutex);
    g_values.userAgent = userAgent;
}

void ConfigApi::setUid(quint32 uid)
{
    std::lock_guard lock(g_mutex);
    g_values.uid = uid;
}

QString ConfigApi::project()
{
    std::lock_guard lock(g_mutex);
    return g_values.project;
}

QString ConfigApi::env()
{
    std::lock_guard lock(g_mutex);
    return g_values.env;
}

QString ConfigApi::cookie()
{
    std::lock_guard lock(g_mutex);
    return g_values.cookie;
}

QString ConfigApi::userAgent()
{
    std::lock_guard lock(g_mutex);
    return g_values.userAgent;
}

quint32 ConfigApi::uid()
{
    std::lock_guard lock(g_mutex);
    return g_values.uid;
}

QString ConfigApi::requestServer()
{
    QString env;
    {
        std::lock_guard lock(g_mutex);
        if (!g_values.requestOverride.isEmpty())
            return g_values.requestOverride;
        env = g_values.env;
    }
    if (env == QLatin1String("release"))
        return platform::Bundle::config().value(QStringLiteral("releaseServer")).toString();
    return localRequestServer();
}

QString ConfigApi::imServer()
{
    QString env;
    {
        std::lock_guard lock(g_mutex);
        if (!g_values.imOverride.isEmpty())
            return g_values.imOverride;
        env = g_values.env;
    }
    if (env == QLatin1String("release"))
        return platform::Bundle::config().value(QStringLiteral("releaseImServer")).toString();
    return localImServer();
}

void ConfigApi::setServerOverride(const QString &requestHostPort, const QString &imHostPort)
{
    std::lock_guard lock(g_mutex);
    g_values.requestOverride = requestHostPort;
    g_values.imOverride = imHostPort;
}
