#pragma once

#include "core/util/QVJsonMapper.h"

#include <QJsonValue>
#include <QString>
#include <memory>
#include <vector>

// The filter menu's data: every list a drop-down can show, and the entry kinds of those
// lists. A choice is an entry's selected flag; the menu and its rows change the flags in
// place, so the caller's object is always the current state of its filters. The entry
// kinds are small and only ever used together, so they share this file.

// An entry that can be chosen.
class QVMapMenuChoice {
public:
    virtual ~QVMapMenuChoice() = default;
    bool selected() const { return m_selected; }
    void setSelected(bool on) { m_selected = on; }

protected:
    bool m_selected = false;
};

// An entry shown by its name: regions, nearby distances and every grid button.
class QVMapMenuNameItem : public QVMapMenuChoice {
public:
    QString name() const { return m_name; }
    void setName(const QString &n) { m_name = n; }

protected:
    QString m_name;
};
using QVMapMenuNameList = std::vector<std::shared_ptr<QVMapMenuNameItem>>;

class QVMapRegionItem : public QVMapMenuNameItem {
public:
    QString code() const { return m_code; }
    void setCode(const QString &c) { m_code = c; }
    std::shared_ptr<QVMapRegionItem> copy() const { return std::make_shared<QVMapRegionItem>(*this); }
    static const QVJsonMapper<QVMapRegionItem> &jsonMapper();

private:
    QString m_code;
};

class QVMapSubwayStationItem : public QVMapMenuChoice {
public:
    QString msId() const { return m_msId; }
    void setMsId(const QString &v) { m_msId = v; }
    QString metroId() const { return m_metroId; }
    void setMetroId(const QString &v) { m_metroId = v; }
    QString station() const { return m_station; }
    void setStation(const QString &v) { m_station = v; }
    QString longitude() const { return m_longitude; }
    void setLongitude(const QString &v) { m_longitude = v; }
    QString latitude() const { return m_latitude; }
    void setLatitude(const QString &v) { m_latitude = v; }
    QString baiduUid() const { return m_baiduUid; }
    void setBaiduUid(const QString &v) { m_baiduUid = v; }
    std::shared_ptr<QVMapSubwayStationItem> copy() const
    {
        return std::make_shared<QVMapSubwayStationItem>(*this);
    }
    static const QVJsonMapper<QVMapSubwayStationItem> &jsonMapper();

private:
    QString m_msId, m_metroId, m_station, m_longitude, m_latitude, m_baiduUid;
};

class QVMapSubwayItem : public QVMapMenuChoice {
public:
    QString metroId() const { return m_metroId; }
    void setMetroId(const QString &v) { m_metroId = v; }
    QString metroName() const { return m_metroName; }
    void setMetroName(const QString &v) { m_metroName = v; }
    QString baiduUid() const { return m_baiduUid; }
    void setBaiduUid(const QString &v) { m_baiduUid = v; }
    // Kept by reference: a copy's stations are the same objects.
    const std::vector<std::shared_ptr<QVMapSubwayStationItem>> &stationList() const { return m_stationList; }
    void setStationList(std::vector<std::shared_ptr<QVMapSubwayStationItem>> l)
    {
        m_stationList = std::move(l);
    }
    bool hasStationList() const { return m_hasStationList; }
    void setHasStationList(bool on) { m_hasStationList = on; }
    std::shared_ptr<QVMapSubwayItem> copy() const { return std::make_shared<QVMapSubwayItem>(*this); }
    static const QVJsonMapper<QVMapSubwayItem> &jsonMapper();

private:
    QString m_metroId, m_metroName, m_baiduUid;
    std::vector<std::shared_ptr<QVMapSubwayStationItem>> m_stationList;
    bool m_hasStationList = true;
};

class QVMapNearbyItem : public QVMapMenuNameItem {
public:
    QString dist() const { return m_dist; }
    void setDist(const QString &v) { m_dist = v; }
    std::shared_ptr<QVMapNearbyItem> copy() const { return std::make_shared<QVMapNearbyItem>(*this); }
    static const QVJsonMapper<QVMapNearbyItem> &jsonMapper();

private:
    QString m_dist;
};

class QVMapPriceRangeItem : public QVMapMenuNameItem {
public:
    QString min() const { return m_min; }
    void setMin(const QString &v) { m_min = v; }
    QString max() const { return m_max; }
    void setMax(const QString &v) { m_max = v; }
    std::shared_ptr<QVMapPriceRangeItem> copy() const { return std::make_shared<QVMapPriceRangeItem>(*this); }
    static const QVJsonMapper<QVMapPriceRangeItem> &jsonMapper();

private:
    QString m_min, m_max;
};

class QVMapHouseTypeItem : public QVMapMenuNameItem {
public:
    QString room() const { return m_room; }
    void setRoom(const QString &v) { m_room = v; }
    std::shared_ptr<QVMapHouseTypeItem> copy() const { return std::make_shared<QVMapHouseTypeItem>(*this); }
    static const QVJsonMapper<QVMapHouseTypeItem> &jsonMapper();

private:
    QString m_room;
};

class QVMapMoreSubItem : public QVMapMenuNameItem {
public:
    QString key() const { return m_key; }
    void setKey(const QString &v) { m_key = v; }
    std::shared_ptr<QVMapMoreSubItem> copy() const { return std::make_shared<QVMapMoreSubItem>(*this); }
    static const QVJsonMapper<QVMapMoreSubItem> &jsonMapper();

private:
    QString m_key;
};

class QVMapOpenTimeItem : public QVMapMenuNameItem {
public:
    QString key() const { return m_key; }
    void setKey(const QString &v) { m_key = v; }
    std::shared_ptr<QVMapOpenTimeItem> copy() const { return std::make_shared<QVMapOpenTimeItem>(*this); }
    static const QVJsonMapper<QVMapOpenTimeItem> &jsonMapper();

private:
    QString m_key;
};

// An area mode of the area drop-down's left column: 1 regions, 2 subway lines, 3 nearby.
class QVMapMenuListItem : public QVMapMenuChoice {
public:
    QString title() const { return m_title; }
    void setTitle(const QString &v) { m_title = v; }
    unsigned long listType() const { return m_listType; }
    void setListType(unsigned long t) { m_listType = t; }
    std::shared_ptr<QVMapMenuListItem> copy() const { return std::make_shared<QVMapMenuListItem>(*this); }

private:
    QString m_title;
    unsigned long m_listType = 0;
};

// A group of the "more" drop-down: 0 面积, 1 类型, 2 特色, 3 售卖状态, 4 开盘时间.
class QVMapMenuListMoreItem {
public:
    QString title() const { return m_title; }
    void setTitle(const QString &v) { m_title = v; }
    unsigned long moreType() const { return m_moreType; }
    void setMoreType(unsigned long t) { m_moreType = t; }
    const QVMapMenuNameList &list() const { return m_list; }
    void setList(QVMapMenuNameList l) { m_list = std::move(l); }
    std::shared_ptr<QVMapMenuListMoreItem> copy() const
    {
        return std::make_shared<QVMapMenuListMoreItem>(*this);
    }

private:
    QString m_title;
    unsigned long m_moreType = 0;
    QVMapMenuNameList m_list;
};

// The caller's own sort option and sport, as the menu sees them.
class QVMapMenuSortEntry {
public:
    virtual ~QVMapMenuSortEntry() = default;
    virtual QString sortTitle() const = 0;
    virtual bool selected() const = 0;
    virtual void setSelected(bool on) = 0;
};
class QVMapMenuBallEntry {
public:
    virtual ~QVMapMenuBallEntry() = default;
    virtual QString ballName() const = 0;
    virtual bool selected() const = 0;
    virtual void setSelected(bool on) = 0;
};

class QVMapMenuDataItem {
public:
    template <class E> using List = std::vector<std::shared_ptr<E>>;

    // Null until typed; an absent bound reads as empty.
    QString minPrice() const { return m_minPrice; }
    void setMinPrice(const QString &v) { m_minPrice = v; }
    QString maxPrice() const { return m_maxPrice; }
    void setMaxPrice(const QString &v) { m_maxPrice = v; }
    bool multiple() const { return m_multiple; }
    void setMultiple(bool on) { m_multiple = on; }

    // A list that was never set is absent (the area columns then show no data).
    const List<QVMapRegionItem> &regionList() const { return m_regionList; }
    void setRegionList(List<QVMapRegionItem> l)
    {
        m_regionList = std::move(l);
        m_hasRegionList = true;
    }
    bool hasRegionList() const { return m_hasRegionList; }
    const List<QVMapSubwayItem> &subwayList() const { return m_subwayList; }
    void setSubwayList(List<QVMapSubwayItem> l)
    {
        m_subwayList = std::move(l);
        m_hasSubwayList = true;
    }
    bool hasSubwayList() const { return m_hasSubwayList; }
    const List<QVMapNearbyItem> &nearbyList() const { return m_nearbyList; }
    void setNearbyList(List<QVMapNearbyItem> l)
    {
        m_nearbyList = std::move(l);
        m_hasNearbyList = true;
    }
    bool hasNearbyList() const { return m_hasNearbyList; }
    const List<QVMapPriceRangeItem> &priceRangeList() const { return m_priceRangeList; }
    void setPriceRangeList(List<QVMapPriceRangeItem> l) { m_priceRangeList = std::move(l); }
    const List<QVMapHouseTypeItem> &houseTypeList() const { return m_houseTypeList; }
    void setHouseTypeList(List<QVMapHouseTypeItem> l) { m_houseTypeList = std::move(l); }
    const List<QVMapPriceRangeItem> &moreAreaList() const { return m_moreAreaList; }
    void setMoreAreaList(List<QVMapPriceRangeItem> l) { m_moreAreaList = std::move(l); }
    const List<QVMapMoreSubItem> &morePropertyTypeList() const { return m_morePropertyTypeList; }
    void setMorePropertyTypeList(List<QVMapMoreSubItem> l) { m_morePropertyTypeList = std::move(l); }
    const List<QVMapMoreSubItem> &moreCharacterList() const { return m_moreCharacterList; }
    void setMoreCharacterList(List<QVMapMoreSubItem> l) { m_moreCharacterList = std::move(l); }
    const List<QVMapMoreSubItem> &moreSaleStateList() const { return m_moreSaleStateList; }
    void setMoreSaleStateList(List<QVMapMoreSubItem> l) { m_moreSaleStateList = std::move(l); }
    const List<QVMapOpenTimeItem> &moreOpenTimeList() const { return m_moreOpenTimeList; }
    void setMoreOpenTimeList(List<QVMapOpenTimeItem> l) { m_moreOpenTimeList = std::move(l); }
    // Built on first read when none were set: one chosen mode "区域" of regions.
    const List<QVMapMenuListItem> &areaViewDatalist();
    void setAreaViewDatalist(List<QVMapMenuListItem> l) { m_areaViewDatalist = std::move(l); }
    // Built on first read from the five "more" lists present at that moment.
    const List<QVMapMenuListMoreItem> &moreViewDatalist();
    void setMoreViewDatalist(List<QVMapMenuListMoreItem> l) { m_moreViewDatalist = std::move(l); }
    const List<QVMapMenuSortEntry> &sortList() const { return m_sortList; }
    void setSortList(List<QVMapMenuSortEntry> l) { m_sortList = std::move(l); }
    const List<QVMapMenuBallEntry> &ballList() const { return m_ballList; }
    void setBallList(List<QVMapMenuBallEntry> l) { m_ballList = std::move(l); }

    // The list type of the first chosen area mode; 1 when none is chosen.
    unsigned long areaSelectedType();

    // Copies of the entries of every list but the sort options, sports and "more" groups.
    std::shared_ptr<QVMapMenuDataItem> copy() const;
    // From a reply object with the keys "cls_area.region", "price_range", "more.area" ...
    static std::shared_ptr<QVMapMenuDataItem> fromJson(const QJsonValue &value);

private:
    QString m_minPrice, m_maxPrice;
    bool m_multiple = true;
    List<QVMapRegionItem> m_regionList;
    List<QVMapSubwayItem> m_subwayList;
    List<QVMapNearbyItem> m_nearbyList;
    bool m_hasRegionList = false, m_hasSubwayList = false, m_hasNearbyList = false;
    List<QVMapPriceRangeItem> m_priceRangeList;
    List<QVMapHouseTypeItem> m_houseTypeList;
    List<QVMapPriceRangeItem> m_moreAreaList;
    List<QVMapMoreSubItem> m_morePropertyTypeList;
    List<QVMapMoreSubItem> m_moreCharacterList;
    List<QVMapMoreSubItem> m_moreSaleStateList;
    List<QVMapOpenTimeItem> m_moreOpenTimeList;
    List<QVMapMenuListItem> m_areaViewDatalist;
    List<QVMapMenuListMoreItem> m_moreViewDatalist;
    List<QVMapMenuSortEntry> m_sortList;
    List<QVMapMenuBallEntry> m_ballList;
};

using QVMapMenuDataItemPtr = std::shared_ptr<QVMapMenuDataItem>;
