/*
 * Maps a team record from JSON and derives what views read from it: time and head-count texts,
 * tags, a shortened member list, the leader and the viewer's standing in the team. The texts, tags
 * and shortened list are built at the first read and stored, so the raw fields have to be filled
 * before that. The time left and the viewer's checks are worked out on every call, since the clock
 * and the signed-in user can change. `imLeader` relies on `leaderItem`, while `isJoined` walks the
 * members itself.
 */
#include "model/QVTeamDetailItem.h"

#include "core/util/Foundation.h"
#include "core/util/QVCurrentUser.h"
#include "core/util/QVDateHelper.h"
#include "platform/Clock.h"

#include <cmath>

// The function-local static is built on the first call, with thread-safe initialisation, and lives
// until the program ends, so the returned reference stays valid.
const QVJsonMapper<QVTeamDetailItem> &QVTeamDetailItem::jsonMapper()
{
    // Several keys differ from the member names: `officer` feeds `m_teamType`, `tm_id` feeds
    // `m_orderId` and `number` feeds `m_currentNumber`. Stored results such as `m_leaderItem` and
    // `m_displayMembersList` are not registered, so they stay outside the mapping.
    static const auto m =
        QVJsonMapper<QVTeamDetailItem>()
            .field("teamId", &QVTeamDetailItem::m_teamId, {"team_id"})
            .field("createUid", &QVTeamDetailItem::m_createUid, {"create_uid"})
            .field("teamType", &QVTeamDetailItem::m_teamType, {"officer"})
            .field("orderId", &QVTeamDetailItem::m_orderId, {"tm_id"})
            .field("stadiumId", &QVTeamDetailItem::m_stadiumId, {"gym_id"})
            .field("stadiumName", &QVTeamDetailItem::m_stadiumName, {"gym_name"})
            .field("stadiumGalleryList", &QVTeamDetailItem::m_stadiumGalleryList, {"gym_gallery"})
            .field("stadiumNotice", &QVTeamDetailItem::m_stadiumNotice, {"gym_notice"})
            .field("ballId", &QVTeamDetailItem::m_ballId, {"ball_id"})
            .field("ballName", &QVTeamDetailItem::m_ballName, {"ball_name"})
            .field("placeId", &QVTeamDetailItem::m_placeId, {"place_id"})
            .field("placeName", &QVTeamDetailItem::m_placeName, {"place_name"})
            .field("courtCode", &QVTeamDetailItem::m_courtCode, {"pt_code"})
            .field("startTime", &QVTeamDetailItem::m_startTime, {"s_time"})
            .field("endTime", &QVTeamDetailItem::m_endTime, {"e_time"})
            .field("teamName", &QVTeamDetailItem::m_teamName, {"team_name"})
            .field("provinceId", &QVTeamDetailItem::m_provinceId, {"province_id"})
            .field("cityId", &QVTeamDetailItem::m_cityId, {"city_id"})
            .field("areaId", &QVTeamDetailItem::m_areaId, {"area_id"})
            .field("address", &QVTeamDetailItem::m_address, {"address"})
            .field("longitude", &QVTeamDetailItem::m_longitude, {"longitude"})
            .field("latitude", &QVTeamDetailItem::m_latitude, {"latitude"})
            .field("levelId", &QVTeamDetailItem::m_levelId, {"level_id"})
            .field("levelName", &QVTeamDetailItem::m_levelName, {"level_name"})
            .field("genderType", &QVTeamDetailItem::m_genderType, {"sex"})
            .field("priceBoy", &QVTeamDetailItem::m_priceBoy, {"price_boy"})
            .field("priceGirl", &QVTeamDetailItem::m_priceGirl, {"price_girl"})
            .field("maxNumber", &QVTeamDetailItem::m_maxNumber, {"max_number"})
            .field("currentNumber", &QVTeamDetailItem::m_currentNumber, {"number"})
            .field("deadline", &QVTeamDetailItem::m_deadline, {"deadline"})
            .field("isRefundEnable", &QVTeamDetailItem::m_isRefundEnable, {"is_refund"})
            .field("refundCfg", &QVTeamDetailItem::m_refundCfg, {"refund_cfg"})
            .field("refundCfgText", &QVTeamDetailItem::m_refundCfgText, {"refund_cfg_text"})
            .field("supplies", &QVTeamDetailItem::m_supplies, {"supplies"})
            .field("describe", &QVTeamDetailItem::m_describe, {"describe"})
            .field("settlementState", &QVTeamDetailItem::m_settlementState, {"settlement_state"})
            .field("settlementAmount", &QVTeamDetailItem::m_settlementAmount, {"settlement_amount"})
            .field("settlementEstimateTime", &QVTeamDetailItem::m_settlementEstimateTime,
                   {"settlement_estimate_time"})
            .field("settlementtime", &QVTeamDetailItem::m_settlementtime, {"settlement_time"})
            .field("settlementRemark", &QVTeamDetailItem::m_settlementRemark, {"settlement_remark"})
            .field("ctime", &QVTeamDetailItem::m_ctime, {"ctime"})
            .field("status", &QVTeamDetailItem::m_status, {"status"})
            .field("enableJoin", &QVTeamDetailItem::m_enableJoin, {"can_join"})
            .field("placePartList", &QVTeamDetailItem::m_placePartList, {"place_part"})
            .field("membersList", &QVTeamDetailItem::m_membersList, {"members"})
            .field("myApplyInfoItem", &QVTeamDetailItem::m_myApplyInfoItem, {"my_apply"})
            .field("tagList", &QVTeamDetailItem::m_tagList, {"member_tags"});
    return m;
}

std::shared_ptr<QVTeamMemberItem> QVTeamDetailItem::leaderItem()
{
    if (m_leaderItem)
        return m_leaderItem;
    // Null entries are skipped. If several members are flagged, the first in list order wins, and
    // the stored pointer shares that object instead of copying it.
    for (const auto &m : m_membersList)
        if (m && m->isLeader()) {
            m_leaderItem = m;
            break;
        }
    return m_leaderItem;
}

std::vector<std::shared_ptr<QVCommonTagItem>> QVTeamDetailItem::tagList()
{
    // The level tag is written into `m_tagList` itself, so without this flag each read would add
    // another one. With level `A` and tags `x` and `y`, the first read gives `A`, `x`, `y`, and so
    // does the second.
    if (!m_isTagUpdate) {
        m_isTagUpdate = true;
        if (!m_levelId.isEmpty() && !m_levelName.isEmpty()) {
            auto level = std::make_shared<QVCommonTagItem>();
            level->setName(m_levelName);
            level->setColor(QStringLiteral("#5D77A5"));
            std::vector<std::shared_ptr<QVCommonTagItem>> list{level};
            list.insert(list.end(), m_tagList.begin(), m_tagList.end());
            m_tagList = list;
        }
    }
    return m_tagList;
}

std::vector<std::shared_ptr<QVTeamMemberItem>> QVTeamDetailItem::displayMembersList()
{
    if (!m_hasDisplayMembersList) {
        m_hasDisplayMembersList = true;
        if (m_membersList.size() < 7) {
            m_displayMembersList = m_membersList;
        } else {
            // There are at least 7 members here, so `begin() + 6` stays inside the list. The
            // result has 7 entries whether the team has 7 members or 50, the last being a
            // placeholder without uid or head counts.
            m_displayMembersList.assign(m_membersList.begin(), m_membersList.begin() + 6);
            auto more = std::make_shared<QVTeamMemberItem>();
            more->setIsMore(true);
            m_displayMembersList.push_back(more);
        }
    }
    return m_displayMembersList;
}

QString QVTeamDetailItem::displayOpenTime()
{
    // A built text contains at least the dash, so null can mark one that is not built yet. The
    // two-argument `arg` fills both places in one pass, so a percent sign in the first value is
    // not taken for a marker.
    if (m_displayOpenTime.isNull())
        m_displayOpenTime = QStringLiteral("%1-%2").arg(QVDateHelper::dateWithTimestamp(m_startTime, 3),
                                                        QVDateHelper::dateWithTimestamp(m_endTime, 3));
    return m_displayOpenTime;
}

QString QVTeamDetailItem::displayFullTime()
{
    if (m_displayFullTime.isNull())
        m_displayFullTime = QStringLiteral("%1 %2 %3-%4")
                                .arg(QVDateHelper::courtWeekDisplayTime(m_startTime),
                                     QVDateHelper::courtDateDisplayTime(m_startTime),
                                     QVDateHelper::dateWithTimestamp(m_startTime, 3),
                                     QVDateHelper::dateWithTimestamp(m_endTime, 3));
    return m_displayFullTime;
}

QString QVTeamDetailItem::memberInfoText()
{
    if (m_memberInfoText.isNull()) {
        // 64-bit sums leave room for adding many 32-bit counts. Two members with 2 boys and 1
        // girl, and 1 boy and no girl, give 3 boys and 1 girl, 4 in all: people are counted, not
        // list entries.
        qint64 boys = 0, girls = 0;
        for (const auto &m : m_membersList)
            if (m) {
                boys += m->numberBoy();
                girls += m->numberGirl();
            }
        m_memberInfoText = QStringLiteral("%1人(男%2名，女%3名)").arg(boys + girls).arg(boys).arg(girls);
    }
    return m_memberInfoText;
}

qint32 QVTeamDetailItem::deadlineRemain()
{
    // The fraction is cut off: deadline 1000 at time 939.4 leaves 60.6, which gives 60, and at
    // time 1000.5 it leaves -0.5, which gives 0.
    const double left = std::trunc(double(m_deadline) - platform::Clock::now());
    // The cap has to come before the cast, because converting a double outside the range of
    // `qint32` is undefined.
    m_deadlineRemain = left > 0 ? qint32(std::min(left, 2147483647.0)) : 0;
    return m_deadlineRemain;
}

QString QVTeamDetailItem::stadiumUrl() const
{
    return m_stadiumGalleryList.isEmpty() ? QString() : m_stadiumGalleryList.first();
}

bool QVTeamDetailItem::imLeader()
{
    // A missing leader or uid reads as 0, which must not match a signed-out viewer.
    const auto leader = leaderItem();
    const int leaderUid = leader ? Foundation::intValue(leader->uid()) : 0;
    const int me = QVCurrentUser::uid();
    return me >= 1 && leaderUid == me;
}

bool QVTeamDetailItem::isJoined() const
{
    const int me = QVCurrentUser::uid();
    if (me < 1)
        return false; // members with a uid of 0 or none are nobody's
    // Members keep their uid as text and the current user's is an int, so the two are compared as
    // numbers.
    for (const auto &m : m_membersList)
        if (m && !m->uid().isNull() && Foundation::intValue(m->uid()) == me)
            return true;
    return false;
}
