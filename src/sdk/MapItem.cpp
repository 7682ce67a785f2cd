/*
 * Builds map items for the current location and for placemarks, and hands launches to the map
 * app's record.
 */
#include "sdk/MapItem.h"

#include "sdk/MapApps.h"

std::shared_ptr<MapItem> MapItem::mapItemForCurrentLocation()
{
    // make_shared can't reach the private constructor.
    auto item = std::shared_ptr<MapItem>(new MapItem());
    item->m_current = true;
    item->m_name = QStringLiteral("当前位置");
    return item;
}

MapItem::MapItem(const Placemark &placemark) : m_placemark(placemark) {}

bool MapItem::openMapsWithItems(const QList<std::shared_ptr<MapItem>> &items,
                                const QVariantMap &launchOptions)
{
    sdk::MapApps::recordMapsLaunch(items, launchOptions);
    return true;
}
