/*
 * Passes a requested orientation to one process-wide handler, kept in an atomic so that setting
 * and calling it may happen on different threads.
 */
#include "ui/UIDeviceInterfaceOrientationsConfig.h"

#include <atomic>

namespace InterfaceOrientationsConfig {

namespace {
std::atomic<SetOrientationHandler> g_handler{nullptr};
}

void setDeviceOrientationHandler(SetOrientationHandler handler)
{
    g_handler = handler;
}

void changeInterfaceOrientationTo(int orientation)
{
    if (SetOrientationHandler handler = g_handler.load())
        handler(orientation);
}

} // namespace InterfaceOrientationsConfig
