#pragma once

#include <QMarginsF>
#include <QSizeF>

namespace platform {

// The device profile: a notched phone (375 x 812, safe area 44/34) by default, or one
// without a notch (375 x 667, 20/0). Chosen with setProfile or VESMAR_DEVICE=classic.
class Screen {
public:
    enum class Profile { Notched, Classic };
    static Profile profile();
    static void setProfile(Profile p);

    static QSizeF size();
    static double width();
    static double height();
    static double scale();             // 3 on the notched phone, 2 on the classic one
    static QMarginsF safeAreaInsets(); // top, bottom (left/right 0)
    static double statusBarHeight();   // 44 or 20
    static bool hasNotch();
    // Tests: another screen width (320 or 414 points) with the profile's height; 0 ends it.
    static void setTestWidth(double width);
};

} // namespace platform
