#pragma once

#include <QString>
#include <functional>

// The user's position as the detail page's distance line reads it. The location
// manager answers once it is there; until then the source says no city is known.
namespace QVStadiumDistance {

struct Source {
    std::function<bool()> enableDistance;
    std::function<qint64(double latitude, double longitude)> distanceFromMyLocation;
};
void setSource(Source source); // empty members: no city known

bool enableDistance();
qint64 calculateDistanceFromMyLocation(double latitude, double longitude);
// "0m" below 1, "%lldm" up to 999, else "%.1fkm".
QString calculateDistanceDisplay(qint64 metres);

} // namespace QVStadiumDistance
