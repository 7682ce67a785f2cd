/*
 * Maps a facility category, with its nested facilities taken from "service" into m_subList; the
 * table is built once, on the first call.
 */
#include "model/QVMapStadiumServiceItem.h"

const QVJsonMapper<QVMapStadiumServiceItem> &QVMapStadiumServiceItem::jsonMapper()
{
    static const auto m = QVJsonMapper<QVMapStadiumServiceItem>()
                              .field("categoryId", &QVMapStadiumServiceItem::m_categoryId, {"category_id"})
                              .field("name", &QVMapStadiumServiceItem::m_name, {"name"})
                              .field("subList", &QVMapStadiumServiceItem::m_subList, {"service"});
    return m;
}
