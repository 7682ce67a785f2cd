#include "sdk/OutsideApps.h"

#include "platform/Application.h"
#include "platform/UserDefaults.h"

OutsideApps &OutsideApps::shared()
{
    static OutsideApps s;
    return s;
}

OutsideApps::OutsideApps()
{
    m_apps = {
        {kAppleMaps, {QStringLiteral("maps")}, false},
        {kPhone, {QStringLiteral("tel"), QStringLiteral("telprompt")}, false},
        {kBaiduMap, {QStringLiteral("baidumap")}, true},
        {kAMap, {QStringLiteral("iosamap")}, true},
        {kTencentMap, {QStringLiteral("qqmap")}, true},
    };
}

void OutsideApps::install()
{
    platform::Application::shared().setUrlOpener(
        [](const QUrl &url) { return OutsideApps::shared().canOpenURL(url); },
        [](const QUrl &url) { return OutsideApps::shared().openURL(url); });
}

bool OutsideApps::isInstalled(const QString &app) const
{
    for (const App &a : m_apps) {
        if (a.name != app)
            continue;
        if (!a.optional)
            return true;
        if (m_installed)
            return m_installed->contains(app);
        const QVariant setting = platform::UserDefaults::standard().objectForKey(kInstalledAppsKey);
        return !setting.isValid() || setting.toStringList().contains(app);
    }
    return false;
}

const OutsideApps::App *OutsideApps::appForScheme(const QString &scheme) const
{
    for (const App &a : m_apps)
        if (a.schemes.contains(scheme.toLower()))
            return &a;
    return nullptr;
}

bool OutsideApps::canOpenURL(const QUrl &url) const
{
    const App *a = appForScheme(url.scheme());
    return a && isInstalled(a->name);
}

bool OutsideApps::openURL(const QUrl &url)
{
    if (!canOpenURL(url))
        return false;
    record({appForScheme(url.scheme())->name, url, {}});
    return true;
}

void OutsideApps::deliver(const QString &app, const QVariantMap &payload)
{
    if (isInstalled(app))
        record({app, QUrl(), payload});
}

void OutsideApps::record(const Received &r)
{
    m_received.append(r);
    if (m_handler)
        m_handler(r);
}

void OutsideApps::reset()
{
    m_installed.reset();
    m_received.clear();
    m_handler = nullptr;
}
