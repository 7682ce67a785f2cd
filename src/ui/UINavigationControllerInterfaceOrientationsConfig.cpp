/*
 * Answers which orientations a navigation stack allows and styles its bar in one of two ways. Both
 * stylings share applyTitle and hide the hairline; they differ in whether the background is a
 * colour or an image. Each can follow the other on the same bar. A null stack gets the portrait
 * mask or is left alone.
 */
#include "ui/UINavigationControllerInterfaceOrientationsConfig.h"

#include "platform/ui/AlertController.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"

namespace InterfaceOrientationsConfig {

namespace {
constexpr double kTitleFontSize = 17;
constexpr int kPortraitMask = 2;

void applyTitle(platform::NavigationBar *bar, const QColor &titleColor)
{
    bar->setTitleColor(titleColor);
    bar->setTitleFont(platform::Font::boldSystemFont(kTitleFontSize));
}
} // namespace

int supportedInterfaceOrientations(const platform::NavigationController *nav)
{
    if (!nav)
        return kPortraitMask;
    platform::ViewController *visible = nav->visibleViewController();
    // The cast gives null for a null screen, so an empty stack goes on to the last line and
    // answers for itself.
    if (qobject_cast<platform::AlertController *>(visible))
        return kPortraitMask;
    return visible ? visible->supportedInterfaceOrientations() : nav->supportedInterfaceOrientations();
}

void configTitleColor(platform::NavigationController *nav, const QColor &titleColor,
                      const QColor &barTintColor)
{
    if (!nav)
        return;
    platform::NavigationBar *bar = nav->navigationBar();
    // An image left by the other overload would otherwise remain as the bar's background.
    bar->setBackgroundImage(QPixmap());
    // The bar's tint is its background colour; the items keep their own tint so they
    // stay readable on it.
    bar->setBarTintColor(barTintColor);
    bar->setHairlineHidden(true);
    applyTitle(bar, titleColor);
}

void configTitleColor(platform::NavigationController *nav, const QColor &titleColor,
                      const QPixmap &backgroundImage)
{
    if (!nav)
        return;
    platform::NavigationBar *bar = nav->navigationBar();
    // The bar tint is not touched here, so a colour set earlier stays stored under the image.
    bar->setBackgroundImage(backgroundImage);
    bar->setHairlineHidden(true);
    applyTitle(bar, titleColor);
}

} // namespace InterfaceOrientationsConfig
