/*
 * Turns the JSON of a team order into an object and derives from it what a card displays: the time
 * line, the leader and a shortened member row. The derived values are worked out afresh on each
 * call, so they follow later changes to the order.
 */
#include "teams/organize/QVTeamOrderListItem.h"

#include "core/util/QVDateHelper.h"

const QVJsonMapper<QVTeamOrderListItem> &QVTeamOrderListItem::jsonMapper()
{
    // Built once, on the first call, and shared by later calls through the returned reference.
    static const auto m = QVJsonMapper<QVTeamOrderListItem>()
                              .field("orderId", &QVTeamOrderListItem::m_orderId, {"tm_id"})
                              .field("teamId", &QVTeamOrderListItem::m_teamId, {"team_id"})
                              .field("supplies", &QVTeamOrderListItem::m_supplies, {"supplies"})
                              .field("payAmount", &QVTeamOrderListItem::m_payAmount, {"pay_amount"})
                              .field("payState", &QVTeamOrderListItem::m_payState, {"pay_state"})
                              .field("numberBoy", &QVTeamOrderListItem::m_numberBoy, {"number_boy"})
                              .field("numberGirl", &QVTeamOrderListItem::m_numberGirl, {"number_girl"})
                              .field("teamInfoItem", &QVTeamOrderListItem::m_teamInfoItem, {"team_info"})
                              .field("membersList", &QVTeamOrderListItem::m_membersList, {"members"});
    return m;
}

QString QVTeamOrderListItem::displayTime() const
{
    // An order without a team passes empty strings to the date helper instead of dereferencing
    // null.
    const QString start = m_teamInfoItem ? m_teamInfoItem->startTime() : QString();
    const QString end = m_teamInfoItem ? m_teamInfoItem->endTime() : QString();
    return QStringLiteral("%1 %2 %3-%4")
        .arg(QVDateHelper::courtWeekDisplayTime(start), QVDateHelper::courtDateDisplayTime(start),
             QVDateHelper::dateWithTimestamp(start, 3), QVDateHelper::dateWithTimestamp(end, 3));
}

std::shared_ptr<QVTeamMemberItem> QVTeamOrderListItem::leaderItem() const
{
    // Null entries are skipped, and the order of the list decides between two leaders.
    for (const auto &m : m_membersList)
        if (m && m->isLeader())
            return m;
    return nullptr;
}

std::vector<std::shared_ptr<QVTeamMemberItem>> QVTeamOrderListItem::displayMembersList() const
{
    if (m_membersList.size() < 7)
        return m_membersList;
    // With 7 members the result is 6 plus the extra entry, again 7 long; with 6 it is the list
    // itself. The extra entry is a new object that never enters m_membersList.
    std::vector<std::shared_ptr<QVTeamMemberItem>> list(m_membersList.begin(), m_membersList.begin() + 6);
    auto more = std::make_shared<QVTeamMemberItem>();
    more->setIsMore(true);
    list.push_back(more);
    return list;
}
