/*
 * Fills a venue from a reply and answers questions about its prices and facilities. The mapper
 * ties members to the names used in the data, the price look-ups scan m_ballList, and the facility
 * list gains a parking entry built from m_parkingFree. m_operateService records that this entry
 * was added, so the mapped fields must be in place before stadiumServiceList() is first called.
 */
#include "model/QVMapStadiumItem.h"

// The table is built on the first call and shared by reference afterwards. m_selected and
// m_operateService have no entry in it: they are state of the running app.
const QVJsonMapper<QVMapStadiumItem> &QVMapStadiumItem::jsonMapper()
{
    static const auto m =
        QVJsonMapper<QVMapStadiumItem>()
            .field("stadiumId", &QVMapStadiumItem::m_stadiumId, {"gym_id"})
            .field("stadiumName", &QVMapStadiumItem::m_stadiumName, {"gym_name"})
            .field("stadiumIconUrl", &QVMapStadiumItem::m_stadiumIconUrl, {"photo"})
            .field("galleryList", &QVMapStadiumItem::m_galleryList, {"gallery"})
            .field("longitude", &QVMapStadiumItem::m_longitude, {"longitude"})
            .field("latitude", &QVMapStadiumItem::m_latitude, {"latitude"})
            .field("area", &QVMapStadiumItem::m_area, {"area", "address"})
            .field("address", &QVMapStadiumItem::m_address, {"address"})
            .field("telephone", &QVMapStadiumItem::m_telephone, {"telephone"})
            .field("parkingFree", &QVMapStadiumItem::m_parkingFree, {"parking_free"})
            .field("parkingService", &QVMapStadiumItem::m_parkingService, {"parking_service"})
            .field("ballList", &QVMapStadiumItem::m_ballList, {"ball"})
            .field("startTime", &QVMapStadiumItem::m_startTime, {"start_time"})
            .field("endTime", &QVMapStadiumItem::m_endTime, {"end_time"})
            .field("businessTimeStr", &QVMapStadiumItem::m_businessTimeStr, {"business_time_str"})
            .field("businessList", &QVMapStadiumItem::m_businessList, {"business"})
            .field("unsubscribeCfgInfo", &QVMapStadiumItem::m_unsubscribeCfgInfo, {"unsubscribe_cfg_info"})
            .field("teamCount", &QVMapStadiumItem::m_teamCount, {"team_count"})
            .field("placeCount", &QVMapStadiumItem::m_placeCount, {"place_count"})
            .field("bookingTime", &QVMapStadiumItem::m_bookingTime, {"bookingTime"})
            .field("unsubscribeConfigItem", &QVMapStadiumItem::m_unsubscribeConfigItem,
                   {"unsubscribeConfigItem"})
            .field("stadiumServiceList", &QVMapStadiumItem::m_stadiumServiceList,
                   {"placeServiceList", "gym_place_service", "place_service"});
    return m;
}

// Inserts into the member itself, hence not const. The result is a copied vector whose pointers
// still lead to the same entries. Setting m_operateService to true beforehand keeps the parking
// entry out; resetting it to false later adds a second one.
std::vector<std::shared_ptr<QVMapStadiumServiceItem>> QVMapStadiumItem::stadiumServiceList()
{
    if (!m_operateService) {
        auto parking = std::make_shared<QVMapStadiumServiceItem>();
        // Only 1 gives the free label; 0, the member's initial value, and every other number give
        // the paid one.
        parking->setName(m_parkingFree == 1 ? QStringLiteral("免费停车") : QStringLiteral("有偿停车"));
        m_stadiumServiceList.insert(m_stadiumServiceList.begin(), parking);
        m_operateService = true;
    }
    return m_stadiumServiceList;
}

// The first match wins if an id occurs twice, and null entries are skipped. A matching sport with
// an empty price returns that empty text, not "0".
QString QVMapStadiumItem::ballPriceForBallId(const QString &ballId) const
{
    for (const auto &ball : m_ballList)
        if (ball && ball->ballId() == ballId)
            return ball->ballPrice();
    return QStringLiteral("0");
}

// Prices are compared as numbers but returned in their stored text: of "100" and "80" the result
// is "80", where a text comparison would pick "100". On a tie the earlier entry stays. Text that
// is no number counts as 0.
QString QVMapStadiumItem::lowestBallPrice() const
{
    QString lowest;
    for (const auto &ball : m_ballList)
        if (ball && !ball->ballPrice().isEmpty() &&
            (lowest.isEmpty() || ball->ballPrice().toDouble() < lowest.toDouble()))
            lowest = ball->ballPrice();
    // Also reached when every listed sport has an empty price.
    return lowest.isEmpty() ? QStringLiteral("0") : lowest;
}
