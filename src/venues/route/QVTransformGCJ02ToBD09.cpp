/*
 * Converts a coordinate by taking it to polar form, shifting radius and angle by small periodic
 * terms, and adding fixed offsets on the way back.
 */
#include "venues/route/QVTransformGCJ02ToBD09.h"

#include <cmath>

void QVTransformGCJ02ToBD09(double *bdLatitude, double *bdLongitude, double gcjLatitude, double gcjLongitude)
{
    constexpr double xPi = M_PI * 3000.0 / 180.0;
    const double lat = gcjLatitude, lon = gcjLongitude;
    const double z = std::sqrt(lon * lon + lat * lat) + 0.00002 * std::sin(lat * xPi);
    const double theta = std::atan2(lat, lon) + 0.000003 * std::cos(lon * xPi);
    // Either result pointer may be null when the caller needs just the other value.
    if (bdLongitude)
        *bdLongitude = z * std::cos(theta) + 0.0065;
    if (bdLatitude)
        *bdLatitude = z * std::sin(theta) + 0.006;
}
