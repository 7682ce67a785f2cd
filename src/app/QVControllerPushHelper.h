#pragma once

#include <QString>
#include <functional>

namespace platform {
class ViewController;
}

// The login gate and the phone call, as screens use them.
class QVControllerPushHelper {
public:
    // True when a user is logged in (and nothing else happens). Otherwise presents the
    // login page in a navigation stack from the controller, runs the completion once it
    // shows, and answers false.
    static bool presentLoginController(platform::ViewController *controller,
                                       std::function<void()> presentCompletion = {});
    // Asks the phone to call the number; an empty one shows a toast instead.
    static void displayCallWithTel(const QString &tel);
};
