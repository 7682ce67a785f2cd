#pragma once

#include <functional>

namespace platform {
class ViewController;
}

// The login gate. Until the login screens land this answers only: yes when someone is
// signed in (uid 1 or more), else no, presenting nothing.
class QVControllerPushHelper {
public:
    static bool presentLoginController(platform::ViewController *controller,
                                       std::function<void()> presentCompletion = {});
};
