#pragma once

#include "core/services/QVLocationManager.h"
#include "core/util/Params.h"
#include "core/util/QVDateHelper.h"
#include "platform/Clock.h"

// Parameters the team lists share.
namespace QVTeamListParams {

inline constexpr int kPageSize = 20;
// A short last page keeps the footer (saying there is no more) from this many rows on.
inline constexpr int kFooterRows = 9;

// The four location keys, only while a city is known at the moment of building.
inline void addLocationKeys(Params &p)
{
    QVLocationManager &location = QVLocationManager::shared();
    if (!location.enableDistance())
        return;
    p.insert(QStringLiteral("longitude"), QString::number(location.longitude(), 'g', 15));
    p.insert(QStringLiteral("latitude"), QString::number(location.latitude(), 'g', 15));
    p.insert(QStringLiteral("province_id"), location.provinceId());
    p.insert(QStringLiteral("city_id"), location.cityId());
}

// Today as the server's day text, from the whole seconds of the clock.
inline QString today()
{
    return QVDateHelper::dateWithTimestamp(double(qint64(platform::Clock::now())), 1);
}

} // namespace QVTeamListParams
