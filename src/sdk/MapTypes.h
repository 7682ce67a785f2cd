#pragma once

#include <QString>
#include <cmath>

// Coordinates of the map provider: degrees, GCJ-02 like every venue coordinate.
struct LocationCoordinate2D {
    double latitude = 0;
    double longitude = 0;
    bool operator==(const LocationCoordinate2D &o) const
    {
        return latitude == o.latitude && longitude == o.longitude;
    }
};

// A place on the earth: finite, latitude within ±90 and longitude within ±180. Anything
// else (a server's huge or missing number) is no place and is never drawn.
inline bool LocationCoordinate2DIsValid(LocationCoordinate2D c)
{
    return std::isfinite(c.latitude) && std::isfinite(c.longitude) && std::abs(c.latitude) <= 90 &&
           std::abs(c.longitude) <= 180;
}

inline LocationCoordinate2D LocationCoordinate2DMake(double latitude, double longitude)
{
    return {latitude, longitude};
}

struct CoordinateSpan {
    double latitudeDelta = 0;
    double longitudeDelta = 0;
};

struct CoordinateRegion {
    LocationCoordinate2D center;
    CoordinateSpan span;
};

inline CoordinateRegion CoordinateRegionMake(LocationCoordinate2D center, CoordinateSpan span)
{
    return {center, span};
}

// Great-circle distance in metres (what the location service measures between two fixes).
inline double LocationDistanceMeters(LocationCoordinate2D a, LocationCoordinate2D b)
{
    constexpr double kEarthRadius = 6371000.0;
    constexpr double kRad = M_PI / 180.0;
    const double dLat = (b.latitude - a.latitude) * kRad;
    const double dLon = (b.longitude - a.longitude) * kRad;
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2) + std::cos(a.latitude * kRad) *
                                                                   std::cos(b.latitude * kRad) *
                                                                   std::sin(dLon / 2) * std::sin(dLon / 2);
    return 2 * kEarthRadius * std::asin(std::min(1.0, std::sqrt(h)));
}
