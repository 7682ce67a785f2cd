/*
 * Enters the system map app and three route apps in the registry of outside apps and shows what
 * they are sent. A URL with a route app's scheme and a launch of the system map app end in the
 * same kind of sheet; the launch is also kept in a list for the process. Registration runs once,
 * and the functions that depend on it call it themselves.
 */
#include "sdk/MapApps.h"

#include "platform/UserDefaults.h"
#include "sdk/OutsideApps.h"

namespace sdk::MapApps {

namespace {

// The id keys the registry, the name is what the installed setting lists, and the scheme is
// matched against opened URLs.
struct RouteApp {
    QString id;
    QString name;
    QString scheme;
};

const QList<RouteApp> &routeApps()
{
    static const QList<RouteApp> apps = {
        {kBaiduMapId, QStringLiteral("百度地图"), QStringLiteral("baidumap")},
        {kAMapId, QStringLiteral("高德地图"), QStringLiteral("iosamap")},
        {kTencentMapId, QStringLiteral("腾讯地图"), QStringLiteral("qqmap")},
    };
    return apps;
}

QList<MapsLaunch> &launches()
{
    static QList<MapsLaunch> list;
    return list;
}

// The outside app "opens" with what it got: a sheet in the running app, a record always.
void show(const QString &appId, const QString &name, const QString &detail)
{
    OutsideAppRequest r;
    r.appId = appId;
    r.kind = QStringLiteral("route");
    r.title = name;
    r.detail = detail;
    // Going back is the one choice and the callback is empty: nothing waits for the outcome.
    r.choices = {{QStringLiteral("back"), QStringLiteral("返回")}};
    OutsideApps::shared().launch(r, {});
}

} // namespace

void registerApps()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    auto &apps = OutsideApps::shared();
    apps.registerApp({kAppleMapsId,
                      QStringLiteral("苹果地图"),
                      QStringLiteral("com.apple.Maps"),
                      {QStringLiteral("maps")},
                      true});
    const QVariant setting = platform::UserDefaults::standard().objectForKey(kInstalledMapAppsKey);
    for (const RouteApp &a : routeApps()) {
        apps.registerApp({a.id, a.name, QStringLiteral("vesmar.outside.") + a.id, {a.scheme}, true});
        // An absent setting leaves the apps as registered, while a present but empty list marks
        // all three as not installed.
        if (setting.isValid())
            apps.setInstalled(a.id, setting.toStringList().contains(a.name));
    }
    // The guard above keeps this to one connection; a second would show each URL twice.
    QObject::connect(&apps, &OutsideApps::urlOpened, &apps, [](const QUrl &url) {
        for (const RouteApp &a : routeApps())
            if (url.scheme().compare(a.scheme, Qt::CaseInsensitive) == 0)
                show(a.id, a.name, url.toString(QUrl::FullyDecoded));
    });
}

void setInstalledRouteApps(const QStringList &names)
{
    // Comes first, or a later first registration would put the stored setting over the names given
    // here.
    registerApps();
    for (const RouteApp &a : routeApps())
        OutsideApps::shared().setInstalled(a.id, names.contains(a.name));
}

QList<MapsLaunch> mapsLaunches()
{
    return launches();
}

void clearMapsLaunches()
{
    launches().clear();
}

void recordMapsLaunch(const QList<std::shared_ptr<MapItem>> &items, const QVariantMap &launchOptions)
{
    registerApps();
    launches().append({items, launchOptions});
    QStringList lines;
    // A null item stays in the record but gets no line on the sheet.
    for (const auto &item : items)
        if (item)
            lines.append(item->isCurrentLocation()
                             ? QStringLiteral("从：我的位置")
                             : QStringLiteral("到：%1 (%2, %3)")
                                   .arg(item->name())
                                   .arg(item->placemark().coordinate.latitude, 0, 'f', 6)
                                   .arg(item->placemark().coordinate.longitude, 0, 'f', 6));
    // Only driving is spelled out; another mode is recorded without a line.
    if (launchOptions.value(MKLaunchOptionsDirectionsModeKey) == MKLaunchOptionsDirectionsModeDriving)
        lines.append(QStringLiteral("驾车路线"));
    show(kAppleMapsId, QStringLiteral("苹果地图"), lines.join(QLatin1Char('\n')));
}

} // namespace sdk::MapApps
