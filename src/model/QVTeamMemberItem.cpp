/*
 * Maps one member record from JSON through a single shared mapper that is bound directly to the
 * private fields.
 */
#include "model/QVTeamMemberItem.h"

const QVJsonMapper<QVTeamMemberItem> &QVTeamMemberItem::jsonMapper()
{
    // `m_isMore` is left out because it marks the placeholder that display lists append, not
    // received data, so mapping leaves it at false. Finding the leader depends on `is_leader`, and
    // a team's totals depend on `number_boy` and `number_girl`.
    static const auto m = QVJsonMapper<QVTeamMemberItem>()
                              .field("uid", &QVTeamMemberItem::m_uid, {"uid"})
                              .field("nickname", &QVTeamMemberItem::m_nickname, {"nickname"})
                              .field("headUrl", &QVTeamMemberItem::m_headUrl, {"head_url"})
                              .field("phone", &QVTeamMemberItem::m_phone, {"phone"})
                              .field("levelId", &QVTeamMemberItem::m_levelId, {"level_id"})
                              .field("levelName", &QVTeamMemberItem::m_levelName, {"level_name"})
                              .field("gender", &QVTeamMemberItem::m_gender, {"gender"})
                              .field("isLeader", &QVTeamMemberItem::m_isLeader, {"is_leader"})
                              .field("enableContact", &QVTeamMemberItem::m_enableContact, {"is_contact"})
                              .field("numberBoy", &QVTeamMemberItem::m_numberBoy, {"number_boy"})
                              .field("numberGirl", &QVTeamMemberItem::m_numberGirl, {"number_girl"});
    return m;
}
