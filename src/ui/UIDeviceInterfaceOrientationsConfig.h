#pragma once

// UIDevice(InterfaceOrientationsConfig): asks the device to turn the interface. The
// device answers "setOrientation:" only where a handler is installed; otherwise nothing
// happens (the app is portrait only and never asks).
namespace InterfaceOrientationsConfig {

using SetOrientationHandler = void (*)(int orientation);
void setDeviceOrientationHandler(SetOrientationHandler handler);
void changeInterfaceOrientationTo(int orientation);

} // namespace InterfaceOrientationsConfig
