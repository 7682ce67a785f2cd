/*
 * Maps an order from JSON and derives its texts, its leader and a shortened member list. The
 * deriving methods are const but keep results in mutable members, so a read can write to the
 * object, and concurrent reads of one order need outside locking. Setters do not reset those
 * results, so fill the order before reading them. Head-count texts use the order's own two
 * numbers, not the member list, and the time text can fall back on the attached team.
 */
#include "model/QVTeamOrderListItem.h"

#include "core/util/Foundation.h"
#include "core/util/QVCurrentUser.h"
#include "core/util/QVDateHelper.h"

const QVJsonMapper<QVTeamOrderListItem> &QVTeamOrderListItem::jsonMapper()
{
    using I = QVTeamOrderListItem;
    // `statusName` lists two keys, so either `state_name` or `order_state_name` can supply it,
    // while the number in `status` comes from `state`.
    static const auto m = QVJsonMapper<I>()
                              .field("orderId", &I::m_orderId, {"tm_id"})
                              .field("teamId", &I::m_teamId, {"team_id"})
                              .field("teamName", &I::m_teamName, {"team_name"})
                              .field("createUid", &I::m_createUid, {"create_uid"})
                              .field("startTime", &I::m_startTime, {"s_time"})
                              .field("endTime", &I::m_endTime, {"e_time"})
                              .field("stadiumId", &I::m_stadiumId, {"gym_id"})
                              .field("stadiumName", &I::m_stadiumName, {"gym_name"})
                              .field("placeId", &I::m_placeId, {"place_id"})
                              .field("placeName", &I::m_placeName, {"place_name"})
                              .field("ballId", &I::m_ballId, {"ball_id"})
                              .field("ballName", &I::m_ballName, {"ball_name"})
                              .field("courtCode", &I::m_courtCode, {"pt_code"})
                              .field("supplies", &I::m_supplies, {"supplies"})
                              .field("maxNumber", &I::m_maxNumber, {"max_number"})
                              .field("status", &I::m_status, {"state"})
                              .field("statusName", &I::m_statusName, {"state_name", "order_state_name"})
                              .field("applyTime", &I::m_applyTime, {"apply_time"})
                              .field("applyEndTime", &I::m_applyEndTime, {"pay_deadline"})
                              .field("payRemainingTime", &I::m_payRemainingTime, {"pay_remaining_time"})
                              .field("amount", &I::m_amount, {"amount"})
                              .field("discountAmount", &I::m_discountAmount, {"discount_amount"})
                              .field("cardPayAmount", &I::m_cardPayAmount, {"card_pay_amount"})
                              .field("payAmount", &I::m_payAmount, {"pay_amount"})
                              .field("numberBoy", &I::m_numberBoy, {"number_boy"})
                              .field("numberGirl", &I::m_numberGirl, {"number_girl"})
                              .field("teamInfoItem", &I::m_teamInfoItem, {"team_info"})
                              .field("membersList", &I::m_membersList, {"members"});
    return m;
}

std::shared_ptr<QVTeamMemberItem> QVTeamOrderListItem::leaderItem() const
{
    if (m_leaderItem)
        return m_leaderItem;
    // Null entries are skipped, and the assignment in the return stores the leader for later
    // calls, which the mutable member allows in a const method.
    for (const auto &m : m_membersList)
        if (m && m->isLeader())
            return m_leaderItem = m;
    return nullptr;
}

std::vector<std::shared_ptr<QVTeamMemberItem>> QVTeamOrderListItem::displayMembersList() const
{
    // An empty `optional` means not built yet, which an empty list could not say, as an order
    // without members has one too. With 6 members all 6 are shown; with 7, the first 6 and the
    // placeholder.
    if (!m_displayMembersList) {
        if (m_membersList.size() < 7) {
            m_displayMembersList = m_membersList;
        } else {
            std::vector<std::shared_ptr<QVTeamMemberItem>> list(m_membersList.begin(),
                                                                m_membersList.begin() + 6);
            auto more = std::make_shared<QVTeamMemberItem>();
            more->setIsMore(true);
            list.push_back(more);
            m_displayMembersList = std::move(list);
        }
    }
    return *m_displayMembersList;
}

QString QVTeamOrderListItem::displayTime() const
{
    if (m_displayTime.isNull()) {
        QString start = m_startTime, end = m_endTime;
        // The start alone decides: if it is empty, both times come from the team, even when the
        // order has an end of its own, so the range never mixes the two sources. With no team
        // attached, the order's own values go to the date helper as they are.
        if (start.isEmpty() && m_teamInfoItem) {
            start = m_teamInfoItem->startTime();
            end = m_teamInfoItem->endTime();
        }
        m_displayTime =
            QStringLiteral("%1 %2 %3-%4")
                .arg(QVDateHelper::courtWeekDisplayTime(start), QVDateHelper::courtDateDisplayTime(start),
                     QVDateHelper::dateWithTimestamp(start, 3), QVDateHelper::dateWithTimestamp(end, 3));
    }
    return m_displayTime;
}

QString QVTeamOrderListItem::memberInfoText() const
{
    // The first count is widened to 64 bits before the addition, so the sum of two large 32-bit
    // counts cannot overflow.
    if (m_memberInfoText.isNull())
        m_memberInfoText = QStringLiteral("%1人(男%2名，女%3名)")
                               .arg(qint64(m_numberBoy) + m_numberGirl)
                               .arg(m_numberBoy)
                               .arg(m_numberGirl);
    return m_memberInfoText;
}

QString QVTeamOrderListItem::detailMemberInfoText() const
{
    if (m_detailMemberInfoText.isNull())
        m_detailMemberInfoText = QStringLiteral("(男%1名，女%2名)").arg(m_numberBoy).arg(m_numberGirl);
    return m_detailMemberInfoText;
}

bool QVTeamOrderListItem::imLeader() const
{
    // A missing leader or uid reads as 0, which must not match a signed-out viewer.
    const int me = QVCurrentUser::uid();
    const auto leader = leaderItem();
    // The order of the tests matters: `leaderItem` returns null when no member leads, so the
    // pointer is checked before its uid is read.
    return me >= 1 && leader && Foundation::intValue(leader->uid()) == me;
}

bool QVTeamOrderListItem::isJoined() const
{
    const int me = QVCurrentUser::uid();
    if (me < 1)
        return false;
    // Null entries and members without a uid are passed over; the rest are compared as numbers, so
    // the text `42` matches user 42.
    for (const auto &m : m_membersList)
        if (m && !m->uid().isEmpty() && Foundation::intValue(m->uid()) == me)
            return true;
    return false;
}
