#pragma once

#include "core/util/Foundation.h"
#include "model/QVTeamDetailItem.h"
#include "platform/Clock.h"

#include <QString>
#include <cmath>

// What the organiser's card and detail header read from a team's status and clock times.
// Times are whole seconds in 64 bits, so dates after 2038 still compare right.
namespace QVTeamManageStatus {

inline qint64 nowSeconds()
{
    return qint64(std::trunc(platform::Clock::now()));
}

// Strictly after the start and strictly before the end.
inline bool isUnderWay(const QVTeamDetailItem &team)
{
    const qint64 now = nowSeconds();
    return Foundation::integerValue(team.startTime()) < now && Foundation::integerValue(team.endTime()) > now;
}

inline QString sourceWord(uint teamType)
{
    return teamType == 1 ? QStringLiteral("我发起的") : QStringLiteral("平台指派");
}

} // namespace QVTeamManageStatus
