/*
 * Maps the JSON keys week_str and time to the texts of an opening-hours row, through one shared
 * mapper.
 */
#include "model/QVStadiumBusinessInfoItem.h"

const QVJsonMapper<QVStadiumBusinessInfoItem> &QVStadiumBusinessInfoItem::jsonMapper()
{
    static const auto m = QVJsonMapper<QVStadiumBusinessInfoItem>()
                              .field("weekStr", &QVStadiumBusinessInfoItem::m_weekStr, {"week_str"})
                              .field("time", &QVStadiumBusinessInfoItem::m_time, {"time"});
    return m;
}
