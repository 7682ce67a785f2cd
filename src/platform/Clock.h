#pragma once

#include <QTimeZone>

namespace platform {

// The one source of time. In the running app it is the system clock; tests switch to
// a manual clock that only moves through advance(), firing due timers in order.
class Clock {
public:
    static double now(); // seconds since 1970
    static QTimeZone timeZone();

    static void useTestClock(double start);
    static void useRealClock();
    static bool isTestClock();
    static void setNow(double seconds); // test clock only; fires nothing
    // Moves the test clock forward, firing every timer and delayed call that falls due,
    // earliest first, with the clock set to each one's due time.
    static void advance(double seconds);
};

} // namespace platform
