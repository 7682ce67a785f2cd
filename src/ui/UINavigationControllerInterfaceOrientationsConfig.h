#pragma once

#include <QColor>
#include <QPixmap>

namespace platform {
class NavigationController;
}

// UINavigationController(InterfaceOrientationsConfig): a stack answers rotation and
// status-bar questions with its top screen (the platform stack does so already; an alert
// as the visible screen answers portrait), and two bar stylings.
namespace InterfaceOrientationsConfig {

// Portrait (2) when the visible controller is an alert controller; else its answer.
int supportedInterfaceOrientations(const platform::NavigationController *nav);

// Bar colour, title in bold system 17 of the colour, no hairline.
void configTitleColor(platform::NavigationController *nav, const QColor &titleColor,
                      const QColor &barTintColor);
// The image as the bar's background, title as above, no hairline.
void configTitleColor(platform::NavigationController *nav, const QColor &titleColor,
                      const QPixmap &backgroundImage);

} // namespace InterfaceOrientationsConfig
