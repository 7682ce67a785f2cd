/*
 * Answers distance questions through replaceable functions and turns metres into short text.
 */
#include "venues/detail/QVStadiumDistance.h"

namespace QVStadiumDistance {

namespace {
// Built on first use, so setSource also works during another file's static initialisation.
Source &source()
{
    static Source s;
    return s;
}
} // namespace

void setSource(Source s)
{
    source() = std::move(s);
}

bool enableDistance()
{
    // An empty std::function throws when called, so it is tested first.
    return source().enableDistance && source().enableDistance();
}

qint64 calculateDistanceFromMyLocation(double latitude, double longitude)
{
    if (!enableDistance() || !source().distanceFromMyLocation)
        return 0;
    return source().distanceFromMyLocation(latitude, longitude);
}

QString calculateDistanceDisplay(qint64 metres)
{
    if (metres < 1)
        return QStringLiteral("0m");
    // 999 gives 999m, 1000 gives 1.0km and 1234 gives 1.2km.
    if (metres <= 999)
        return QStringLiteral("%1m").arg(metres);
    return QString::asprintf("%.1fkm", double(metres) / 1000.0);
}

} // namespace QVStadiumDistance
