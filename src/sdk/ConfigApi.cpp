/*
 * Holds the client's process-wide settings and works out which servers to connect to. Each setting
 * lives in g_values and is read and written under g_mutex, since threads differ. A server address
 * is chosen when asked for: an override comes first, then the bundle's release host or a local
 * address, depending on the environment.
 */
#include "sdk/ConfigApi.h"

#include "platform/Bundle.h"
#include "platform/Locked.h"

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

// A variable that is set but empty counts as not set; other text is returned unchecked.
QString localRequestServer()
{
    const QString named = qEnvironmentVariable("VESMAR_SERVER");
    return named.isEmpty() ? QStringLiteral("127.0.0.1:%1").arg(kLocalRequestPort) : named;
}

// Derives the port from the request server when no IM server is named: "host:9100" gives
// "host:9102". Without a usable port, or when adding two passes 65535, the result is loopback on
// 9042.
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

// The override when one is set; else the release host from the bundle, or the local one.
QString serverOf(QString ConfigValues::*override, const char *releaseKey, QString (*local)())
{
    // The member pointer picks which override to check. Only the copying is done under the lock;
    // the bundle and environment variables are read after it is released. An environment other
    // than "release", even an empty one, means local.
    QString env;
    {
        std::lock_guard lock(g_mutex);
        if (!(g_values.*override).isEmpty())
            return g_values.*override;
        env = g_values.env;
    }
    if (env == QLatin1String("release"))
        return platform::Bundle::config().value(QString::fromLatin1(releaseKey)).toString();
    return local();
}

} // namespace

void ConfigApi::setProject(const QString &project)
{
    platform::lockedSet(g_mutex, g_values.project, project);
}

void ConfigApi::setEnv(const QString &env)
{
    platform::lockedSet(g_mutex, g_values.env, env);
}

void ConfigApi::setCookie(const QString &cookie)
{
    platform::lockedSet(g_mutex, g_values.cookie, cookie);
}

void ConfigApi::setUserAgent(const QString &userAgent)
{
    platform::lockedSet(g_mutex, g_values.userAgent, userAgent);
}

void ConfigApi::setUid(quint32 uid)
{
    platform::lockedSet(g_mutex, g_values.uid, uid);
}

QString ConfigApi::project()
{
    return platform::lockedCopy(g_mutex, g_values.project);
}

QString ConfigApi::env()
{
    return platform::lockedCopy(g_mutex, g_values.env);
}

QString ConfigApi::cookie()
{
    return platform::lockedCopy(g_mutex, g_values.cookie);
}

QString ConfigApi::userAgent()
{
    return platform::lockedCopy(g_mutex, g_values.userAgent);
}

quint32 ConfigApi::uid()
{
    return platform::lockedCopy(g_mutex, g_values.uid);
}

QString ConfigApi::requestServer()
{
    return serverOf(&ConfigValues::requestOverride, "releaseServer", localRequestServer);
}

QString ConfigApi::imServer()
{
    return serverOf(&ConfigValues::imOverride, "releaseImServer", localImServer);
}

// Both are replaced under one lock; an empty text switches that override off again.
void ConfigApi::setServerOverride(const QString &requestHostPort, const QString &imHostPort)
{
    std::lock_guard lock(g_mutex);
    g_values.requestOverride = requestHostPort;
    g_values.imOverride = imHostPort;
}
