/*
 * Builds two user agents carrying app, project, device, session, version and uid: one for
 * requests, returned directly, and one for web views, made of the platform's text plus a suffix.
 * The web text is cached with its suffix; the next call cuts it at the marker and reuses the base,
 * so the platform is asked only when no usable cache exists, as after clearUseragentCache. One
 * lock guards the kept version and the replaceable source of the platform text.
 */
#include "core/link/QVLoginHelper.h"

#include "core/link/QVLinkDefaultsKeys.h"
#include "core/link/QVUdpConfig.h"
#include "platform/Bundle.h"
#include "platform/Device.h"
#include "platform/Dispatch.h"
#include "platform/UserDefaults.h"

#include <QHash>
#include <mutex>

namespace {

// webSuffix writes this marker and resetUseragentWithUid searches for it, so after a change here,
// texts cached with the old marker are no longer recognised.
const QString kWebUserAgentMarker = QStringLiteral("/PendroUAID");

std::mutex g_lock; // "login.helper.statics": the kept version and the user-agent source
QString g_version;
std::function<QString()> g_webUserAgentSource;

QString uidField(int uid)
{
    // Uid 0 gives an empty last field: the user agent then ends in "/0/", while uid 42 ends it in
    // "/0/42".
    return uid == 0 ? QString() : QString::number(uid);
}

QString webSuffix(int uid, const QString &sessionId)
{
    const uint app = QVUdpConfig::currentApp();
    // The marker brings the leading slash. An empty field keeps its slashes, so the later fields
    // stay in their positions.
    return QStringLiteral("%1/%2/%3/%4/%5/IOS/%6/%7/%8")
        .arg(kWebUserAgentMarker, QVUdpConfig::appCode(app), QVUdpConfig::projectId(app),
             QVLoginHelper::currentDeviceName(), sessionId, QVLoginHelper::currentVersion(),
             QString::number(0), uidField(uid));
}

// Registers, caches and hands on the finished web user agent.
void finishWebUserAgent(const QString &base, int uid, const QString &sessionId,
                        const QVLoginHelper::UserAgentBlock &complication)
{
    // base must come without a suffix, or every login would add another one.
    const QString userAgent = base + webSuffix(uid, sessionId);
    auto &defaults = platform::UserDefaults::standard();
    // The registered default is not stored, but the cached text is, so a later run can recover the
    // base from the cache.
    defaults.registerDefaults({{kUserDefaultsKeyOfUserAgent, userAgent}});
    defaults.setString(userAgent, kUserDefaultsKeyOfLoginUserAgentCache);
    defaults.synchronize();
    if (complication)
        complication(userAgent);
}

} // namespace

QString QVLoginHelper::resetReqUseragentWithUid(int uid, const QString &sessionId)
{
    const uint app = QVUdpConfig::currentApp();
    // .arg() with several texts fills each placeholder once, so a field holding "%1"
    // cannot be expanded again.
    return QStringLiteral("PendroReqUAID/%1/%2/%3/%4/IOS/%5/%6/%7")
        .arg(QVUdpConfig::appCode(app), QVUdpConfig::projectId(app), currentDeviceName(), sessionId,
             currentVersion(), QString::number(0), uidField(uid));
}

// With a usable cache, complication runs on the caller's thread before this returns. Otherwise it
// runs in a block handed to the main thread, and receives an empty string if the platform gives no
// text.
void QVLoginHelper::resetUseragentWithUid(int uid, const QString &sessionId, UserAgentBlock complication)
{
    const QString cached =
        platform::UserDefaults::standard().stringForKey(kUserDefaultsKeyOfLoginUserAgentCache);
    // A cached "Mozilla/5.0 X/PendroUAID/a/p" is cut back to "Mozilla/5.0 X". A cached text
    // without the marker is not used, and the platform is asked instead.
    const qsizetype marker = cached.indexOf(kWebUserAgentMarker);
    if (!cached.isEmpty() && marker >= 0) {
        const QString base = cached.left(marker);
        platform::UserDefaults::standard().registerDefaults({{kUserDefaultsKeyOfUserAgent, base}});
        finishWebUserAgent(base, uid, sessionId, complication);
        return;
    }
    // The web view answers its script later, on the main thread.
    platform::Dispatch::toMain([uid, sessionId, complication = std::move(complication)] {
        QString base = platformWebUserAgent();
        auto &defaults = platform::UserDefaults::standard();
        if (base.isEmpty()) {
            defaults.removeObjectForKey(kUserDefaultsKeyOfLoginUserAgentCache);
            defaults.synchronize();
            if (complication)
                complication(QString());
            return;
        }
        // The text may already carry a suffix from an earlier registration, so it is cut here as
        // well before the new one is added.
        const qsizetype cut = base.indexOf(kWebUserAgentMarker);
        if (cut >= 0) {
            base = base.left(cut);
            defaults.registerDefaults({{kUserDefaultsKeyOfUserAgent, base}});
        }
        finishWebUserAgent(base, uid, sessionId, complication);
    });
}

void QVLoginHelper::clearUseragentCache()
{
    auto &defaults = platform::UserDefaults::standard();
    defaults.removeObjectForKey(kUserDefaultsKeyOfLoginUserAgentCache);
    defaults.synchronize();
}

QString QVLoginHelper::currentVersion()
{
    std::lock_guard<std::mutex> guard(g_lock);
    // An empty answer is not kept: the bundle is asked again on the next call.
    if (g_version.isEmpty())
        g_version = platform::Bundle::shortVersion();
    return g_version;
}

QString QVLoginHelper::currentDeviceName()
{
    return deviceNameForMachine(platform::Device::machine());
}

// "iPhone8,4" gives "iPhone SE". An identifier missing from the table is returned unchanged, so
// new devices still show up in the user agent under their raw identifier.
QString QVLoginHelper::deviceNameForMachine(const QString &machine)
{
    struct Row {
        const char *name;
        const char *ids; // identifiers separated by spaces
    };
    static const Row table[] = {
        {"iPhone Simulator", "i386"},
        {"iPad Simulator", "x86_64"},
        {"iPhone", "iPhone1,1 iPhone1,2 iPhone2,1"},
        {"iPhone 4", "iPhone3,1 iPhone3,2 iPhone3,3"},
        {"iPhone 4s", "iPhone4,1"},
        {"iPhone 5", "iPhone5,1 iPhone5,2"},
        {"iPhone 5c", "iPhone5,3 iPhone5,4"},
        {"iPhone 5s", "iPhone6,1 iPhone6,2"},
        {"iPhone 6 Plus", "iPhone7,1"},
        {"iPhone 6", "iPhone7,2"},
        {"iPhone 6s", "iPhone8,1"},
        {"iPhone 6s Plus", "iPhone8,2"},
        {"iPhone 7", "iPhone9,1"},
        {"iPhone 7 Plus", "iPhone9,2"},
        {"iPhone 8", "iPhone10,1 iPhone10,4"},
        {"iPhone 8 Plus", "iPhone10,2 iPhone10,5"},
        {"iPhone X", "iPhone10,3 iPhone10,6"},
        {"iPhone SE", "iPhone8,4"},
        {"iPod Touch", "iPod1,1 iPod2,1 iPod3,1 iPod4,1 iPod5,1"},
        {"iPad", "iPad1,1"},
        {"iPad 2", "iPad2,1 iPad2,2 iPad2,3 iPad2,4"},
        {"iPad Mini", "iPad2,5 iPad2,6 iPad2,7"},
        {"iPad 3", "iPad3,1 iPad3,2 iPad3,3"},
        {"iPad 4", "iPad3,4 iPad3,5 iPad3,6"},
        {"iPad Air", "iPad4,1 iPad4,2 iPad4,3"},
        {"iPad Mini", "iPad4,4 iPad4,5 iPad4,6"},
    };
    // Built once, on the first call. Each identifier in a row becomes its own key, so "iPad2,5"
    // and "iPad4,4" both lead to "iPad Mini". If an identifier were listed twice, the later row
    // would win.
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> map;
        for (const Row &row : table)
            for (const QString &id : QString::fromLatin1(row.ids).split(QLatin1Char(' ')))
                map.insert(id, QString::fromLatin1(row.name));
        return map;
    }();
    return names.value(machine, machine);
}

QString QVLoginHelper::platformWebUserAgent()
{
    // The source is copied under the lock but called after its release. g_lock is not recursive,
    // so a source that itself used currentVersion() would otherwise block forever.
    std::function<QString()> source;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        source = g_webUserAgentSource;
    }
    if (source)
        return source();
    // The built-in text writes the version with underscores: 17.4.1 becomes 17_4_1.
    QString version = platform::Device::systemVersion();
    version.replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral("Mozilla/5.0 (iPhone; CPU iPhone OS %1 like Mac OS X) AppleWebKit/605.1.15 "
                          "(KHTML, like Gecko) Mobile/15E148")
        .arg(version);
}

void QVLoginHelper::setWebUserAgentSource(std::function<QString()> source)
{
    // Setting an empty function brings back the built-in text.
    std::lock_guard<std::mutex> guard(g_lock);
    g_webUserAgentSource = std::move(source);
}
