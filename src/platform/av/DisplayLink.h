#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

namespace platform {

class Timer;

// Calls its target at each display refresh (60 a second unless asked otherwise) on
// platform::Timer, so the test clock drives it. Made paused or running; invalidate ends it.
class DisplayLink : public QObject {
    Q_OBJECT
public:
    DisplayLink(QObject *target, std::function<void(DisplayLink *)> callback, QObject *parent = nullptr);
    int preferredFramesPerSecond = 60;
    bool isPaused() const { return m_paused; }
    void setPaused(bool paused);
    // Joins the main run loop (common modes); refreshes start once it is not paused.
    void addToRunLoop();
    void invalidate();
    bool isValid() const { return m_valid; }
    int refreshes() const { return m_refreshes; }
    static int liveLinks();

private:
    void apply();
    QPointer<QObject> m_target;
    std::function<void(DisplayLink *)> m_callback;
    Timer *m_timer;
    bool m_paused = false;
    bool m_inRunLoop = false;
    bool m_valid = true;
    int m_refreshes = 0;
};

} // namespace platform
