/*
 * Ties a tag's two JSON keys to its text fields, in a mapper built once and reused.
 */
#include "model/QVCommonTagItem.h"

const QVJsonMapper<QVCommonTagItem> &QVCommonTagItem::jsonMapper()
{
    static const auto m = QVJsonMapper<QVCommonTagItem>()
                              .field("name", &QVCommonTagItem::m_name, {"name"})
                              .field("color", &QVCommonTagItem::m_color, {"color"});
    return m;
}
