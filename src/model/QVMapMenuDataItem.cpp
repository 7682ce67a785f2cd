/*
 * Turns the filter reply into menu lists, builds the two lists the menu derives itself, and copies
 * the entries for separate editing. A reply is flattened to dotted keys, mapped into a temporary
 * set of lists, then handed to the data item, which also records whether each area list was
 * present. The derived lists are built on first read and hold shared pointers, so a choice made
 * through a "more" group shows up in the list it came from. Load or set the "more" lists before
 * reading their groups.
 */
#include "model/QVMapMenuDataItem.h"

#include <QJsonObject>

namespace {

// Copies entry by entry, since copying the vector alone would share the entries and their selected
// flags. A null entry stays null, so positions match the source.
template <class E> std::vector<std::shared_ptr<E>> copies(const std::vector<std::shared_ptr<E>> &list)
{
    std::vector<std::shared_ptr<E>> out;
    out.reserve(list.size());
    for (const auto &e : list)
        out.push_back(e ? e->copy() : nullptr);
    return out;
}

// Widens the pointers to the name base class without copying the entries: a flag set through the
// result is set on the original entry.
template <class E> QVMapMenuNameList asNames(const std::vector<std::shared_ptr<E>> &list)
{
    return QVMapMenuNameList(list.begin(), list.end());
}

// The reply's nested objects, flattened so that "cls_area.region" is one key.
void flatten(const QJsonObject &object, const QString &prefix, QJsonObject &out)
{
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString key = prefix.isEmpty() ? it.key() : prefix + QLatin1Char('.') + it.key();
        // An object is stored under its own key before its members are added, so {"more": {"area":
        // [1]}} yields both "more" and "more.area". Arrays are stored whole and not entered, which
        // keeps the keys of their entries undotted.
        out.insert(key, it.value());
        if (it.value().isObject())
            flatten(it.value().toObject(), key, out);
    }
}

// A private mirror of the lists, since the data item's setters also mark a list present.
struct MenuLists {
    QVMapMenuDataItem::List<QVMapRegionItem> regionList;
    QVMapMenuDataItem::List<QVMapSubwayItem> subwayList;
    QVMapMenuDataItem::List<QVMapNearbyItem> nearbyList;
    QVMapMenuDataItem::List<QVMapPriceRangeItem> priceRangeList;
    QVMapMenuDataItem::List<QVMapHouseTypeItem> houseTypeList;
    QVMapMenuDataItem::List<QVMapPriceRangeItem> moreAreaList;
    QVMapMenuDataItem::List<QVMapMoreSubItem> morePropertyTypeList;
    QVMapMenuDataItem::List<QVMapMoreSubItem> moreCharacterList;
    QVMapMenuDataItem::List<QVMapMoreSubItem> moreSaleStateList;
    QVMapMenuDataItem::List<QVMapOpenTimeItem> moreOpenTimeList;
    static const QVJsonMapper<MenuLists> &jsonMapper()
    {
        // The dotted keys name paths as flatten() joins them, so the two have to change together.
        static const auto m =
            QVJsonMapper<MenuLists>()
                .field("regionList", &MenuLists::regionList, {"cls_area.region"})
                .field("subwayList", &MenuLists::subwayList, {"cls_area.metro"})
                .field("nearbyList", &MenuLists::nearbyList, {"cls_area.nearby"})
                .field("priceRangeList", &MenuLists::priceRangeList, {"price_range"})
                .field("houseTypeList", &MenuLists::houseTypeList, {"hose_type"})
                .field("moreAreaList", &MenuLists::moreAreaList, {"more.area"})
                .field("morePropertyTypeList", &MenuLists::morePropertyTypeList, {"more.propertyType"})
                .field("moreCharacterList", &MenuLists::moreCharacterList, {"more.character"})
                .field("moreSaleStateList", &MenuLists::moreSaleStateList, {"more.saleState"})
                .field("moreOpenTimeList", &MenuLists::moreOpenTimeList, {"more.openTime"});
        return m;
    }
};

} // namespace

const QVJsonMapper<QVMapRegionItem> &QVMapRegionItem::jsonMapper()
{
    static const auto m = QVJsonMapper<QVMapRegionItem>()
                              .field("code", &QVMapRegionItem::m_code, {"id"})
                              .field("name", &QVMapRegionItem::m_name, {"name"});
    return m;
}

const QVJsonMapper<QVMapSubwayStationItem> &QVMapSubwayStationItem::jsonMapper()
{
    using S = QVMapSubwayStationItem;
    static const auto m = QVJsonMapper<S>()
                              .field("msId", &S::m_msId, {"ms_id"})
                              .field("metroId", &S::m_metroId, {"metro_id"})
                              .field("station", &S::m_station, {"station"})
                              .field("longitude", &S::m_longitude, {"longitude"})
                              .field("latitude", &S::m_latitude, {"latitude"})
                              .field("baiduUid", &S::m_baiduUid, {"baidu_uid"});
    return m;
}

const QVJsonMapper<QVMapSubwayItem> &QVMapSubwayItem::jsonMapper()
{
    using S = QVMapSubwayItem;
    static const auto m = QVJsonMapper<S>()
                              .field("metroId", &S::m_metroId, {"metro_id"})
                              .field("metroName", &S::m_metroName, {"metro_name"})
                              .field("baiduUid", &S::m_baiduUid, {"baidu_uid"})
                              .field("stationList", &S::m_stationList, {"stations"});
    return m;
}

const QVJsonMapper<QVMapNearbyItem> &QVMapNearbyItem::jsonMapper()
{
    static const auto m = QVJsonMapper<QVMapNearbyItem>()
                              .field("name", &QVMapNearbyItem::m_name, {"name"})
                              .field("dist", &QVMapNearbyItem::m_dist, {"dist"});
    return m;
}

const QVJsonMapper<QVMapPriceRangeItem> &QVMapPriceRangeItem::jsonMapper()
{
    using P = QVMapPriceRangeItem;
    // Serves both "price_range" and "more.area", so a change here affects the two lists.
    static const auto m = QVJsonMapper<P>()
                              .field("name", &P::m_name, {"name"})
                              .field("min", &P::m_min, {"min"})
                              .field("max", &P::m_max, {"max"});
    return m;
}

const QVJsonMapper<QVMapHouseTypeItem> &QVMapHouseTypeItem::jsonMapper()
{
    static const auto m = QVJsonMapper<QVMapHouseTypeItem>()
                              .field("name", &QVMapHouseTypeItem::m_name, {"name"})
                              .field("room", &QVMapHouseTypeItem::m_room, {"room"});
    return m;
}

const QVJsonMapper<QVMapMoreSubItem> &QVMapMoreSubItem::jsonMapper()
{
    // Three lists share this type, so each field accepts several key names.
    static const auto m = QVJsonMapper<QVMapMoreSubItem>()
                              .field("key", &QVMapMoreSubItem::m_key, {"id", "tag_id", "value"})
                              .field("name", &QVMapMoreSubItem::m_name, {"name", "tag_name"});
    return m;
}

const QVJsonMapper<QVMapOpenTimeItem> &QVMapOpenTimeItem::jsonMapper()
{
    static const auto m = QVJsonMapper<QVMapOpenTimeItem>()
                              .field("key", &QVMapOpenTimeItem::m_key, {"value"})
                              .field("name", &QVMapOpenTimeItem::m_name, {"name"});
    return m;
}

const QVMapMenuDataItem::List<QVMapMenuListItem> &QVMapMenuDataItem::areaViewDatalist()
{
    // Emptiness is the only sign that no modes were set, so setting an empty list brings the
    // default back on the next read.
    if (m_areaViewDatalist.empty()) {
        auto region = std::make_shared<QVMapMenuListItem>();
        region->setTitle(QStringLiteral("区域"));
        region->setListType(1);
        region->setSelected(true);
        m_areaViewDatalist.push_back(region);
    }
    return m_areaViewDatalist;
}

const QVMapMenuDataItem::List<QVMapMenuListMoreItem> &QVMapMenuDataItem::moreViewDatalist()
{
    if (m_moreViewDatalist.empty()) {
        // The order of the rows sets the group numbers through type++ below: the first row gets 0
        // and the fifth gets 4, so reordering them renumbers the groups. A row with an empty list
        // still becomes a group.
        const std::pair<const char *, QVMapMenuNameList> groups[] = {
            {"面积", asNames(m_moreAreaList)},         {"类型", asNames(m_morePropertyTypeList)},
            {"特色", asNames(m_moreCharacterList)},    {"售卖状态", asNames(m_moreSaleStateList)},
            {"开盘时间", asNames(m_moreOpenTimeList)},
        };
        unsigned long type = 0;
        for (const auto &g : groups) {
            auto group = std::make_shared<QVMapMenuListMoreItem>();
            group->setTitle(QString::fromUtf8(g.first));
            group->setMoreType(type++);
            // The vector is a snapshot, but its entries are shared: replacing a "more" list later
            // leaves the group on the old entries.
            group->setList(g.second);
            m_moreViewDatalist.push_back(group);
        }
    }
    return m_moreViewDatalist;
}

unsigned long QVMapMenuDataItem::areaSelectedType()
{
    // Reading through the method builds the default mode if needed. Null modes are skipped and the
    // first chosen one wins: with modes 1 off, 2 on and 3 on, the result is 2.
    for (const auto &mode : areaViewDatalist())
        if (mode && mode->selected())
            return mode->listType();
    return 1;
}

std::shared_ptr<QVMapMenuDataItem> QVMapMenuDataItem::copy() const
{
    auto c = std::make_shared<QVMapMenuDataItem>();
    c->m_minPrice = m_minPrice;
    c->m_maxPrice = m_maxPrice;
    c->m_multiple = m_multiple;
    c->m_regionList = copies(m_regionList);
    c->m_subwayList = copies(m_subwayList);
    c->m_nearbyList = copies(m_nearbyList);
    // Presence is copied as it stands; going through the setters would mark a list that was absent
    // as present.
    c->m_hasRegionList = m_hasRegionList;
    c->m_hasSubwayList = m_hasSubwayList;
    c->m_hasNearbyList = m_hasNearbyList;
    c->m_priceRangeList = copies(m_priceRangeList);
    c->m_houseTypeList = copies(m_houseTypeList);
    c->m_moreAreaList = copies(m_moreAreaList);
    c->m_morePropertyTypeList = copies(m_morePropertyTypeList);
    c->m_moreCharacterList = copies(m_moreCharacterList);
    c->m_moreSaleStateList = copies(m_moreSaleStateList);
    c->m_moreOpenTimeList = copies(m_moreOpenTimeList);
    c->m_areaViewDatalist = copies(m_areaViewDatalist);
    // The "more" groups are left to be rebuilt on first read of the copy. Copying them would keep
    // pointers to the source's entries, and choices in the copy would then change the source.
    return c;
}

std::shared_ptr<QVMapMenuDataItem> QVMapMenuDataItem::fromJson(const QJsonValue &value)
{
    // Anything but an object gives null, so callers have to check the result before using it.
    if (!value.isObject())
        return nullptr;
    QJsonObject flat;
    flatten(value.toObject(), QString(), flat);
    MenuLists lists;
    MenuLists::jsonMapper().fill(lists, flat);
    auto item = std::make_shared<QVMapMenuDataItem>();
    // Only an array counts as present. With {"cls_area": {"region": []}} the region list is empty
    // but present, while the subway and nearby lists stay absent.
    if (flat.value(QStringLiteral("cls_area.region")).isArray())
        item->setRegionList(lists.regionList);
    if (flat.value(QStringLiteral("cls_area.metro")).isArray())
        item->setSubwayList(lists.subwayList);
    if (flat.value(QStringLiteral("cls_area.nearby")).isArray())
        item->setNearbyList(lists.nearbyList);
    // These lists have no presence flag, so a missing key and an empty array look the same: empty.
    item->m_priceRangeList = lists.priceRangeList;
    item->m_houseTypeList = lists.houseTypeList;
    item->m_moreAreaList = lists.moreAreaList;
    item->m_morePropertyTypeList = lists.morePropertyTypeList;
    item->m_moreCharacterList = lists.moreCharacterList;
    item->m_moreSaleStateList = lists.moreSaleStateList;
    item->m_moreOpenTimeList = lists.moreOpenTimeList;
    return item;
}
