#pragma once

#include "sdk/MapTypes.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <memory>

// MapKit's launch option keys and values.
inline const QString MKLaunchOptionsDirectionsModeKey = QStringLiteral("MKLaunchOptionsDirectionsMode");
inline const QString MKLaunchOptionsDirectionsModeDriving =
    QStringLiteral("MKLaunchOptionsDirectionsModeDriving");
inline const QString MKLaunchOptionsDirectionsModeWalking =
    QStringLiteral("MKLaunchOptionsDirectionsModeWalking");
inline const QString MKLaunchOptionsShowsTrafficKey = QStringLiteral("MKLaunchOptionsShowsTraffic");

struct Placemark {
    LocationCoordinate2D coordinate;
    QVariantMap addressDictionary;
};

// MapKit's map item: the current location or a placemark, with a name. Opening Maps
// with items hands them to the system map app ("苹果地图" of OutsideApps).
class MapItem {
public:
    static std::shared_ptr<MapItem> mapItemForCurrentLocation();
    explicit MapItem(const Placemark &placemark);

    bool isCurrentLocation() const { return m_current; }
    Placemark placemark() const { return m_placemark; }
    QString name() const { return m_name; }
    void setName(const QString &n) { m_name = n; }

    // Always answers true: the system map app is always there.
    static bool openMapsWithItems(const QList<std::shared_ptr<MapItem>> &items,
                                  const QVariantMap &launchOptions);

private:
    MapItem() = default;
    Placemark m_placemark;
    QString m_name;
    bool m_current = false;
};
