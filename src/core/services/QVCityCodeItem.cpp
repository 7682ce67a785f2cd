/*
 * Ties a node's fields to their JSON keys and copies nodes; the selected flag has no key.
 */
#include "core/services/QVCityCodeItem.h"

const QVJsonMapper<QVCityCodeItem> &QVCityCodeItem::jsonMapper()
{
    static const auto m = QVJsonMapper<QVCityCodeItem>()
                              .field("name", &QVCityCodeItem::m_name, {"name"})
                              .field("code", &QVCityCodeItem::m_code, {"adcode"})
                              .field("mId", &QVCityCodeItem::m_mId, {"id"})
                              .field("subList", &QVCityCodeItem::m_subList, {"cityList"});
    return m;
}

std::shared_ptr<QVCityCodeItem> QVCityCodeItem::copy() const
{
    // Children are shared pointers, so changing a child through the copy changes the original's
    // too.
    return std::make_shared<QVCityCodeItem>(*this);
}
