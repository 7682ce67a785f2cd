#pragma once

#include <QColor>

namespace platform {
class NavigationBar;
}

// UINavigationBar(HideLineUti): the hairline under the navigation bar.
namespace HideLineUti {

void hideBottomHairline(platform::NavigationBar *bar);
// A 0.5-point line of the colour under the bar.
void setBottomHairlineColor(platform::NavigationBar *bar, const QColor &color);

inline constexpr double kHairlineHeight = 0.5;

} // namespace HideLineUti
