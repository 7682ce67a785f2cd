/*
 * Runs a repeating timer that calls back while the link is valid, joined to the run loop and not
 * paused. Each change of pause or run loop goes through apply(), which starts or stops the timer
 * to match. Invalidation is final, and a destroyed target triggers it at the next tick.
 */
#include "platform/av/DisplayLink.h"

#include "platform/Timer.h"

#include <atomic>

namespace platform {

namespace {
std::atomic<int> g_live{0};
}

DisplayLink::DisplayLink(QObject *target, std::function<void(DisplayLink *)> callback, QObject *parent)
    : QObject(parent), m_target(target), m_callback(std::move(callback)), m_timer(new Timer(this))
{
    ++g_live;
    connect(this, &QObject::destroyed, [] { --g_live; });
}

void DisplayLink::setPaused(bool paused)
{
    m_paused = paused;
    apply();
}

void DisplayLink::addToRunLoop()
{
    m_inRunLoop = true;
    apply();
}

void DisplayLink::invalidate()
{
    m_valid = false;
    m_timer->stop();
}

void DisplayLink::apply()
{
    const bool run = m_valid && m_inRunLoop && !m_paused;
    if (run == m_timer->isActive())
        return;
    if (!run) {
        m_timer->stop();
        return;
    }
    // The rate is read only here, so a new value waits for the next start.
    const int fps = preferredFramesPerSecond > 0 ? preferredFramesPerSecond : 60;
    m_timer->start(1.0 / fps, true, [this] {
        if (!m_target) {
            invalidate();
            return;
        }
        ++m_refreshes;
        // The copy keeps the function alive even if the callback deletes this link.
        auto cb = m_callback;
        if (cb)
            cb(this);
    });
}

int DisplayLink::liveLinks()
{
    return g_live.load();
}

} // namespace platform
