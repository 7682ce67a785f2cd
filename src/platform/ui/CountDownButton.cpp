/*
 * Drives a button title from a one-second timer: each tick lowers m_left and asks a callback for
 * the text, and running out, stopping early and starting at 0 all end in finish().
 */
#include "platform/ui/CountDownButton.h"

#include "platform/Timer.h"

namespace platform {

CountDownButton::CountDownButton(QWidget *parent) : Button(parent), m_timer(new Timer(this)) {}

void CountDownButton::setTouchedHandler(std::function<void(CountDownButton *)> handler)
{
    setClickedHandler([this, handler = std::move(handler)] {
        if (handler)
            handler(this);
    });
}

void CountDownButton::startWithSecond(int seconds)
{
    m_timer->stop();
    m_total = std::max(0, seconds);
    m_left = m_total;
    if (m_left == 0) {
        finish();
        return;
    }
    if (m_titleFor)
        setTitle(m_titleFor(this, m_left), ControlState::Normal);
    m_timer->start(1.0, true, [this] { tick(); });
}

void CountDownButton::tick()
{
    // After startWithSecond(3) the first two ticks show 2 and 1, and the third finishes.
    if (--m_left <= 0) {
        finish();
        return;
    }
    if (m_titleFor)
        setTitle(m_titleFor(this, m_left), ControlState::Normal);
}

void CountDownButton::stop()
{
    // The check keeps a second stop() from running m_finished again.
    if (m_timer->isActive())
        finish();
}

void CountDownButton::finish()
{
    m_timer->stop();
    m_left = 0;
    if (m_finished) {
        const QString title = m_finished(this, m_total);
        // A null string keeps the current title; an empty but non-null one replaces it.
        if (!title.isNull())
            setTitle(title, ControlState::Normal);
    }
}

bool CountDownButton::isCounting() const
{
    return m_timer->isActive();
}

} // namespace platform
