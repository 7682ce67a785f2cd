#include "core/services/QVPayTypeItem.h"

const QVJsonMapper<QVPayTypeItem> &QVPayTypeItem::jsonMapper()
{
    static const auto m = QVJsonMapper<QVPayTypeItem>()
                              .field("payType", &QVPayTypeItem::m_payType, {"pay_type"})
                              .field("payName", &QVPayTypeItem::m_payName, {"name"})
                              .field("payIconUrl", &QVPayTypeItem::m_payIconUrl, {"ico"})
                              .field("appId", &QVPayTypeItem::m_appId, {"appid"})
                              .field("isOpen", &QVPayTypeItem::m_isOpen, {"on"});
    return m;
}
