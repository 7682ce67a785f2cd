#pragma once

#include <QString>
#include <functional>

namespace platform {
class AlertController;
class Button;
} // namespace platform

// QVAlertController(CommonStyle): the two standard dialogs. Each returns a new,
// unpresented alert controller (centred alert, kind-5 animation, a custom header view,
// its own custom presentation kept, a tap on the background never dismisses).
namespace CommonStyle {

// A message dialog: the text as its header (system 16, line spacing 6, 30 points from
// every edge, the screen width less 160 wide). The caller adds its actions, which close
// the dialog as alert actions do.
platform::AlertController *factoryCommonAlertCtl(const QString &message);

// A 270-point dialog: bold title, centred info text, a grey left and a green right button
// side by side. The buttons are not alert actions: their callbacks get the tapped button
// and must dismiss the dialog themselves.
platform::AlertController *factoryConfirmViewWithTitle(const QString &title, const QString &info,
                                                       const QString &leftTitle,
                                                       std::function<void(platform::Button *)> leftAction,
                                                       const QString &rightTitle,
                                                       std::function<void(platform::Button *)> rightAction);

inline constexpr int kAlertAnimationType = 5;
inline constexpr double kConfirmWidth = 270;

} // namespace CommonStyle
