#pragma once

#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

// A double as a 64-bit integer without undefined behaviour: truncated toward zero and held
// at the type's ends; NaN gives 0.
inline qint64 clampedInt64(double d)
{
    // 2^63 is exact as a double; every double at or above it is out of range.
    constexpr double kLimit = 9223372036854775808.0;
    if (std::isnan(d))
        return 0;
    if (d >= kLimit)
        return std::numeric_limits<qint64>::max();
    if (d <= -kLimit)
        return std::numeric_limits<qint64>::min();
    return qint64(d);
}

// The same, but infinities too give 0: a stored value that is no number is none.
inline qint64 finiteInt64(double d)
{
    return std::isfinite(d) ? clampedInt64(d) : 0;
}

// Seconds as QTimer's int milliseconds: a longer delay waits as long as it can count
// instead of wrapping round to a negative interval, which Qt refuses.
inline int timerMilliseconds(double seconds)
{
    const double ms = std::round(seconds * 1000);
    return ms >= double(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(ms);
}

// A length or position in widget pixels: rounded and held within what a widget can be
// (Qt's QWIDGETSIZE_MAX), so a huge content size from the server casts without undefined
// behaviour; NaN gives 0.
inline int widgetPixels(double d)
{
    constexpr double kLimit = (1 << 24) - 1;
    if (std::isnan(d))
        return 0;
    return int(std::round(std::clamp(d, -kLimit, kLimit)));
}

} // namespace platform
