#pragma once

// GCJ-02 (the map service's coordinates) to BD-09 (what "百度地图" expects).
void QVTransformGCJ02ToBD09(double *bdLatitude, double *bdLongitude, double gcjLatitude, double gcjLongitude);
