/*
 * Maps an application's amounts, head counts and state from JSON through one mapper shared by all
 * callers.
 */
#include "model/QVTeamMyApplyInfoItem.h"

const QVJsonMapper<QVTeamMyApplyInfoItem> &QVTeamMyApplyInfoItem::jsonMapper()
{
    // Field names, JSON keys and the members after their `m_` prefix are spelled alike here,
    // underscores included, unlike the mapping of the team itself.
    static const auto m =
        QVJsonMapper<QVTeamMyApplyInfoItem>()
            .field("amount", &QVTeamMyApplyInfoItem::m_amount, {"amount"})
            .field("pay_amount", &QVTeamMyApplyInfoItem::m_pay_amount, {"pay_amount"})
            .field("discount_amount", &QVTeamMyApplyInfoItem::m_discount_amount, {"discount_amount"})
            .field("card_pay_amount", &QVTeamMyApplyInfoItem::m_card_pay_amount, {"card_pay_amount"})
            .field("number_boy", &QVTeamMyApplyInfoItem::m_number_boy, {"number_boy"})
            .field("number_girl", &QVTeamMyApplyInfoItem::m_number_girl, {"number_girl"})
            .field("state", &QVTeamMyApplyInfoItem::m_state, {"state"});
    return m;
}
