#pragma once

#include "sdk/MapItem.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <memory>

// The system map app and the route apps in the registry of outside apps. The route apps
// are installed as the setting "VesmarInstalledMapApps" says (a list of their names;
// absent: all three). An app that receives something shows it on the outside-app sheet.
namespace sdk::MapApps {

inline const QString kAppleMapsId = QStringLiteral("applemaps");
inline const QString kBaiduMapId = QStringLiteral("baidumap");
inline const QString kAMapId = QStringLiteral("amap");
inline const QString kTencentMapId = QStringLiteral("qqmap");
inline const QString kInstalledMapAppsKey = QStringLiteral("VesmarInstalledMapApps");

// Registers the four apps (once) and installs the three route apps by the setting.
void registerApps();
// Tests: exactly these route apps (by name: "百度地图", "高德地图", "腾讯地图") are installed.
void setInstalledRouteApps(const QStringList &names);

// What the system map app was opened with, oldest first.
struct MapsLaunch {
    QList<std::shared_ptr<MapItem>> items;
    QVariantMap launchOptions;
};
QList<MapsLaunch> mapsLaunches();
void clearMapsLaunches();
// MapItem::openMapsWithItems hands over here.
void recordMapsLaunch(const QList<std::shared_ptr<MapItem>> &items, const QVariantMap &launchOptions);

} // namespace sdk::MapApps
