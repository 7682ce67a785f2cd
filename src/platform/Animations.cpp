/*
 * Keeps one process-wide flag, on at start and atomic, so threads can read and set it without a
 * lock.
 */
#include "platform/Animations.h"

#include <atomic>

namespace platform {

namespace {
std::atomic<bool> g_enabled{true};
}

bool Animations::enabled()
{
    return g_enabled.load();
}
void Animations::setEnabled(bool on)
{
    g_enabled = on;
}

} // namespace platform
