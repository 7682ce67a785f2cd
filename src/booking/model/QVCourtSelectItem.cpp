/*
 * Fills a slot from its server record and derives two texts from it: the ids for the order check
 * and the price per head. The mapper is built on the first call and shared from then on.
 */
#include "booking/model/QVCourtSelectItem.h"

#include "core/util/Foundation.h"
#include "core/util/QVCalculateHelper.h"

const QVJsonMapper<QVCourtSelectItem> &QVCourtSelectItem::jsonMapper()
{
    // "role_id" names nothing the slot keeps and is dropped.
    static const auto m = QVJsonMapper<QVCourtSelectItem>()
                              .field("placeId", &QVCourtSelectItem::m_placeId, {"pt_id"})
                              .field("placeName", &QVCourtSelectItem::m_placeName, {"place_name"})
                              .field("showTime", &QVCourtSelectItem::m_showTime, {"show_time"})
                              .field("price", &QVCourtSelectItem::m_price, {"price"})
                              .field("status", &QVCourtSelectItem::m_status, {"state"})
                              .field("count", &QVCourtSelectItem::m_count, {"row"})
                              .field("placeIdList", &QVCourtSelectItem::m_placeIdList, {"list_id"})
                              .field("teamId", &QVCourtSelectItem::m_teamId, {"team_id"})
                              .field("teamInfo", &QVCourtSelectItem::m_teamInfo, {"team_info"});
    return m;
}

QString QVCourtSelectItem::orderCheckIds() const
{
    // A slot with count 2 and parts "11" and "12" gives "11,12"; count 1, 0 or less gives the
    // slot's own id.
    return m_count >= 2 ? m_placeIdList.join(QLatin1Char(',')) : m_placeId;
}

QString QVCourtSelectItem::orderCheckIds(const std::vector<std::shared_ptr<QVCourtSelectItem>> &chosen)
{
    QStringList parts;
    // Null entries are skipped and so leave no empty piece between commas. A one-row slot "7"
    // followed by the two-row slot above gives "7,11,12".
    for (const auto &s : chosen)
        if (s)
            parts << s->orderCheckIds();
    return parts.join(QLatin1Char(','));
}

QString QVCourtSelectItem::teamPriceText() const
{
    // The price is kept as text, so it is turned into a number and formatted again for display.
    return QStringLiteral("¥%1/人").arg(QVCalculateHelper::formatFloat(Foundation::floatValue(m_price)));
}
