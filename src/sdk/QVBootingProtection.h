#pragma once

#include <QString>
#include <functional>

// Stand-in for the launch-crash protection library: counts launches that end within the
// threshold in a file in the sandbox. A launch that lives past the threshold resets the
// count. Reports after `report` early ends in a row; asks for repair after `fix`.
class QVBootingProtection {
public:
    // True when the repair screen should be shown. Main thread (the reset is timed on
    // platform::Clock).
    static bool factoryOnLaunchNeedToReport(int report, int fix, double threshold);
    static int continuousCrashCount();
    static QString recordPath();
    // The launch lived long enough: the count starts again (also done by the timer).
    static void markLaunchSucceeded();
};
