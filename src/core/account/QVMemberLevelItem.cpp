/*
 * Builds, once on first use, the shared table that maps a skill level's JSON keys to its fields.
 */
#include "core/account/QVMemberLevelItem.h"

const QVJsonMapper<QVMemberLevelItem> &QVMemberLevelItem::jsonMapper()
{
    static const auto m = QVJsonMapper<QVMemberLevelItem>()
                              .field("levelId", &QVMemberLevelItem::levelId, {"level_id"})
                              .field("levelName", &QVMemberLevelItem::levelName, {"name"});
    return m;
}
