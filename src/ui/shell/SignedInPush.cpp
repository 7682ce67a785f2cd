/*
 * Runs the login gate first and makes the screen only once it has passed.
 */
#include "ui/shell/SignedInPush.h"

#include "platform/ui/NavigationController.h"
#include "ui/shell/QVControllerPushHelper.h"

namespace SignedInPush {

void push(platform::ViewController *from, const std::function<platform::ViewController *()> &make)
{
    if (!QVControllerPushHelper::presentLoginController(from))
        return;
    // from is dereferenced here, so it must not be null.
    if (platform::NavigationController *nav = from->navigationController())
        nav->pushViewController(make(), true);
}

} // namespace SignedInPush
