/*
 * Keeps the app type in one shared atomic and passes the rest of the connection settings straight
 * to ConfigApi. configApp does the launch setup in one go, while the setup methods each replace a
 * single value later. The row lookups all go through hasAppRow, so a type without a row gets empty
 * texts.
 */
#include "core/link/QVUdpConfig.h"

#include "core/link/QVLoginHelper.h"
#include "sdk/ConfigApi.h"

namespace {
constexpr uint kAppTypeVesmar = 8;
constexpr uint kEnvironmentRelease = 1;
} // namespace

QVUdpConfig &QVUdpConfig::shared()
{
    static QVUdpConfig instance;
    return instance;
}

void QVUdpConfig::configApp(uint appType, uint environmentType)
{
    // Stored before the user agent is built below, because that text draws on the current app
    // type's row.
    shared().setAppType(appType);
    if (hasAppRow(appType))
        ConfigApi::setProject(projectString(appType));
    // Every value but 1 means test, so 0 gives "test" and so does 2.
    ConfigApi::setEnv(environmentType == kEnvironmentRelease ? QStringLiteral("release")
                                                             : QStringLiteral("test"));
    ConfigApi::setUserAgent(QVLoginHelper::resetReqUseragentWithUid(0, QString()));
}

void QVUdpConfig::setupCookie(const QString &cookie)
{
    ConfigApi::setCookie(cookie);
}

void QVUdpConfig::setupUserAgent(const QString &userAgent)
{
    ConfigApi::setUserAgent(userAgent);
}

void QVUdpConfig::setupUid(uint uid)
{
    ConfigApi::setUid(uid);
}

uint QVUdpConfig::currentApp()
{
    return shared().appType();
}

// Rows of the other app types belong to other products.
bool QVUdpConfig::hasAppRow(uint appType)
{
    return appType == kAppTypeVesmar;
}

QString QVUdpConfig::projectString(uint appType)
{
    return hasAppRow(appType) ? QStringLiteral("QV_VM") : QString();
}

QString QVUdpConfig::appCode(uint appType)
{
    return hasAppRow(appType) ? QStringLiteral("vm") : QString();
}

QString QVUdpConfig::projectId(uint appType)
{
    return hasAppRow(appType) ? QStringLiteral("32") : QString();
}
