#include "sdk/MapItem.h"

#include "sdk/OutsideApps.h"

#include <QVariantList>

std::shared_ptr<MapItem> MapItem::mapItemForCurrentLocation()
{
    auto item = std::shared_ptr<MapItem>(new MapItem());
    item->m_current = true;
    item->m_name = QStringLiteral("当前位置");
    return item;
}

MapItem::MapItem(const Placemark &placemark) : m_placemark(placemark) {}

bool MapItem::openMapsWithItems(const QList<std::shared_ptr<MapItem>> &items,
                                const QVariantMap &launchOptions)
{
    QVariantList list;
    for (const auto &item : items) {
        if (!item)
            continue;
        list.append(QVariantMap{{QStringLiteral("currentLocation"), item->isCurrentLocation()},
                                {QStringLiteral("name"), item->name()},
                                {QStringLiteral("latitude"), item->placemark().coordinate.latitude},
                                {QStringLiteral("longitude"), item->placemark().coordinate.longitude}});
    }
    OutsideApps::shared().deliver(
        OutsideApps::kAppleMaps,
        {{QStringLiteral("items"), list}, {QStringLiteral("launchOptions"), launchOptions}});
    return true;
}
