#pragma once

#include <functional>

namespace platform {
class ViewController;
}

// Screens only a signed-in user may open. Main thread only.
namespace SignedInPush {

// Signed in: the screen make answers goes onto from's navigation stack, animated (nothing
// is made while from is on none). Signed out: the login gate shows over from instead.
void push(platform::ViewController *from, const std::function<platform::ViewController *()> &make);

} // namespace SignedInPush
