/*
 * Maps a single facility, an element of a category's "service" list, onto three strings through a
 * table built once and then shared.
 */
#include "model/QVMapStadiumServiceSubItem.h"

const QVJsonMapper<QVMapStadiumServiceSubItem> &QVMapStadiumServiceSubItem::jsonMapper()
{
    static const auto m = QVJsonMapper<QVMapStadiumServiceSubItem>()
                              .field("configId", &QVMapStadiumServiceSubItem::m_configId, {"config_id"})
                              .field("categoryId", &QVMapStadiumServiceSubItem::m_categoryId, {"category_id"})
                              .field("name", &QVMapStadiumServiceSubItem::m_name, {"name"});
    return m;
}
