/*
 * Builds the one JSON mapper for skill levels on the first call and hands the same object to later
 * callers.
 */
#include "teams/organize/QVMemberLevelItem.h"

const QVJsonMapper<QVMemberLevelItem> &QVMemberLevelItem::jsonMapper()
{
    static const auto m = QVJsonMapper<QVMemberLevelItem>()
                              .field("levelId", &QVMemberLevelItem::m_levelId, {"level_id"})
                              .field("levelName", &QVMemberLevelItem::m_levelName, {"name"});
    return m;
}
