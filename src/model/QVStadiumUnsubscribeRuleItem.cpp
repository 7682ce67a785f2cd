/*
 * Binds the JSON keys `hours`, `rates` and `text` to the members of a rule, through one mapper
 * that is built once and shared.
 */
#include "model/QVStadiumUnsubscribeRuleItem.h"

const QVJsonMapper<QVStadiumUnsubscribeRuleItem> &QVStadiumUnsubscribeRuleItem::jsonMapper()
{
    static const auto m = QVJsonMapper<QVStadiumUnsubscribeRuleItem>()
                              .field("hours", &QVStadiumUnsubscribeRuleItem::m_hours, {"hours"})
                              .field("rates", &QVStadiumUnsubscribeRuleItem::m_rates, {"rates"})
                              .field("text", &QVStadiumUnsubscribeRuleItem::m_text, {"text"});
    return m;
}
