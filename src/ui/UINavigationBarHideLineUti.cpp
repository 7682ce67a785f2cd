/*
 * Both functions clear the bar's background image and then either hide the hairline or colour and
 * show it, so the last call wins; a null bar is ignored.
 */
#include "ui/UINavigationBarHideLineUti.h"

#include "platform/ui/NavigationBar.h"

namespace HideLineUti {

void hideBottomHairline(platform::NavigationBar *bar)
{
    if (!bar)
        return;
    bar->setBackgroundImage(QPixmap());
    bar->setHairlineHidden(true);
}

void setBottomHairlineColor(platform::NavigationBar *bar, const QColor &color)
{
    if (!bar)
        return;
    bar->setBackgroundImage(QPixmap());
    bar->setHairlineColor(color);
    bar->setHairlineHidden(false);
}

} // namespace HideLineUti
