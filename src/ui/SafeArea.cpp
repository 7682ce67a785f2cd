/*
 * Gives true only for a phone whose bottom inset is above zero.
 */
#include "ui/SafeArea.h"

#include "platform/Device.h"
#include "platform/Screen.h"

bool SafeArea::hasHomeIndicator()
{
    return platform::Device::isPhone() && platform::Screen::safeAreaInsets().bottom() > 0;
}
