/*
 * Ties the cancellation settings to their JSON keys; the list named ruleList is read from the key
 * "rules".
 */
#include "model/QVStadiumUnsubscribeConfigItem.h"

const QVJsonMapper<QVStadiumUnsubscribeConfigItem> &QVStadiumUnsubscribeConfigItem::jsonMapper()
{
    // Built on the first call and shared afterwards; C++ makes this initialisation thread-safe.
    static const auto m = QVJsonMapper<QVStadiumUnsubscribeConfigItem>()
                              .field("days", &QVStadiumUnsubscribeConfigItem::m_days, {"days"})
                              .field("times", &QVStadiumUnsubscribeConfigItem::m_times, {"times"})
                              .field("refund", &QVStadiumUnsubscribeConfigItem::m_refund, {"refund"})
                              .field("ruleList", &QVStadiumUnsubscribeConfigItem::m_ruleList, {"rules"});
    return m;
}
