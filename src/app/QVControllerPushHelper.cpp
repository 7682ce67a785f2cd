#include "app/QVControllerPushHelper.h"

#include "core/util/QVCurrentUser.h"

#include <QtGlobal>

bool QVControllerPushHelper::presentLoginController(platform::ViewController *controller,
                                                    std::function<void()> presentCompletion)
{
    Q_UNUSED(controller);
    Q_UNUSED(presentCompletion);
    return QVCurrentUser::uid() >= 1;
}
