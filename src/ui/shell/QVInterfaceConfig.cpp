/*
 * Keeps one web host and derives the addresses of the agreement, logout and privacy pages from it.
 * The shared instance picks its host when first used, and setHostUrl lets only acceptable hosts
 * in. Each page address is joined on first read and then kept, so it does not follow a later
 * setHostUrl.
 */
#include "ui/shell/QVInterfaceConfig.h"

#include "platform/Bundle.h"
#include "sdk/ConfigApi.h"

#include <QHostAddress>
#include <QUrl>

QVInterfaceConfig &QVInterfaceConfig::shared()
{
    static QVInterfaceConfig config;
    return config;
}

QVInterfaceConfig::QVInterfaceConfig()
{
    commonInit();
}

void QVInterfaceConfig::commonInit()
{
    // If the default is refused, the host stays empty and the page addresses read as empty until a
    // host is accepted.
    setHostUrl(defaultHostUrl());
}

QString QVInterfaceConfig::defaultHostUrl()
{
    if (ConfigApi::env() == QLatin1String("release"))
        return platform::Bundle::config().value(QStringLiteral("releaseWebHost")).toString();
    const QString env = qEnvironmentVariable("VESMAR_WEB_HOST");
    return env.isEmpty() ? QStringLiteral("http://127.0.0.1:9080") : env;
}

bool QVInterfaceConfig::isAcceptableHost(const QString &url)
{
    const QUrl u(url);
    if (!u.isValid() || u.host().isEmpty())
        return false;
    if (u.scheme() == QLatin1String("https"))
        return true;
    const QHostAddress address(u.host());
    return u.scheme() == QLatin1String("http") &&
           (address.isLoopback() || u.host() == QLatin1String("localhost"));
}

bool QVInterfaceConfig::setHostUrl(const QString &url)
{
    if (!isAcceptableHost(url))
        return false;
    // The paths begin with a slash, so one trailing slash is cut to avoid a double one.
    m_hostUrl = url.endsWith(QLatin1Char('/')) ? url.chopped(1) : url;
    return true;
}

bool QVInterfaceConfig::isOwnHost(const QString &url) const
{
    const QUrl u(url), host(m_hostUrl);
    // A missing port counts as the scheme's default, so an https address with port 443 written out
    // matches a host without it.
    return !m_hostUrl.isEmpty() && u.scheme() == host.scheme() && u.host() == host.host() &&
           u.port(u.scheme() == QLatin1String("https") ? 443 : 80) ==
               host.port(host.scheme() == QLatin1String("https") ? 443 : 80);
}

void QVInterfaceConfig::resetForHost(const QString &url)
{
    // built returns a filled field as it is, so without clearing, the old host's addresses would
    // remain.
    m_userProtocolUrl.clear();
    m_logoutUrl.clear();
    m_privacyUrl.clear();
    setHostUrl(url);
}

QString QVInterfaceConfig::built(QString &field, const char *path)
{
    // An address given through a setter wins over the built one. With no host nothing is stored,
    // so a later read can still build it.
    if (field.isEmpty() && !m_hostUrl.isEmpty())
        field = m_hostUrl + QLatin1String(path);
    return field;
}

QString QVInterfaceConfig::userProtocolUrl()
{
    return built(m_userProtocolUrl, "/user_agreement.htm");
}

QString QVInterfaceConfig::logoutUrl()
{
    return built(m_logoutUrl, "/login_out.htm");
}

QString QVInterfaceConfig::privacyUrl()
{
    return built(m_privacyUrl, "/statement.htm");
}

std::optional<QString> QVInterfaceConfig::agreementUrl(const QString &link)
{
    if (link == QLatin1String("privateProtocol"))
        return privacyUrl();
    if (link == QLatin1String("userProtocol"))
        return userProtocolUrl();
    return std::nullopt;
}
