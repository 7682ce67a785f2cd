/*
 * Turns mouse and wheel events into pinch, hold and swipe reports. Pinch and hold keep their own
 * record of the last reported state, which their handlers can read, while a swipe is judged in one
 * go at the release. The press and state handling they build on comes from the base recognisers.
 */
#include "platform/av/Gestures.h"

#include <QWheelEvent>
#include <cmath>

namespace platform {

PinchGestureRecognizer::PinchGestureRecognizer(QWidget *view, Handler handler)
    : GestureRecognizer(view, {}), m_handler(std::move(handler))
{
}

void PinchGestureRecognizer::pinch(State state, double scale)
{
    if (!isEnabled())
        return;
    if (state == State::Began) {
        // A refused Began does not set m_active, so the Changed and Ended that follow are dropped.
        if (!canBegin())
            return;
        m_active = true;
    } else if (!m_active) {
        return;
    }
    if (state == State::Ended || state == State::Cancelled)
        m_active = false;
    m_scale = scale;
    m_reported = state;
    if (m_handler)
        m_handler(this);
}

bool PinchGestureRecognizer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view() && event->type() == QEvent::Wheel) {
        auto *e = static_cast<QWheelEvent *>(event);
        if (e->modifiers() & Qt::ControlModifier) {
            m_location = e->position();
            // One wheel event is a whole pinch. The two steps are inverses, so a notch up and a
            // notch down multiply back to 1.
            const double step = e->angleDelta().y() > 0 ? 1.1 : 1 / 1.1;
            pinch(State::Began, 1.0);
            pinch(State::Changed, step);
            pinch(State::Ended, step);
            return true;
        }
    }
    return false;
}

HoldGestureRecognizer::HoldGestureRecognizer(QWidget *view, Handler handler)
    : LongPressGestureRecognizer(view,
                                 [this](GestureRecognizer *g) {
                                     m_reported = g->state();
                                     m_holding = m_reported == State::Began || m_reported == State::Changed;
                                     if (m_user)
                                         m_user(g);
                                 }),
      m_user(std::move(handler))
{
}

void HoldGestureRecognizer::cancel()
{
    if (!m_holding)
        return;
    // Cleared before the report, so a second cancel() does nothing until a new hold begins.
    m_holding = false;
    setState(State::Cancelled); // the base forgets the press, so the release reports nothing
    m_reported = State::Cancelled;
    m_swallowRelease = true;
    if (m_user)
        m_user(this);
}

bool HoldGestureRecognizer::eventFilter(QObject *watched, QEvent *event)
{
    // A new press drops a leftover flag; otherwise its own release would be swallowed in place of
    // the cancelled one's.
    if (watched == view() && event->type() == QEvent::MouseButtonPress)
        m_swallowRelease = false;
    if (m_swallowRelease && watched == view() && event->type() == QEvent::MouseButtonRelease) {
        m_swallowRelease = false;
        return true;
    }
    return LongPressGestureRecognizer::eventFilter(watched, event);
}

SwipeGestureRecognizer::SwipeGestureRecognizer(QWidget *view, Handler handler)
    : GestureRecognizer(view, std::move(handler))
{
}

bool SwipeGestureRecognizer::release(const QPointF &p)
{
    if (!m_tracking)
        return false;
    m_tracking = false;
    const QPointF d = p - m_start;
    // The longer axis decides: (60, 20) counts as 60 and goes Right, while (40, 45) stays under 50
    // and is refused. A tie such as (60, 60) counts as vertical.
    const double along = std::max(std::abs(d.x()), std::abs(d.y()));
    if (along < 50)
        return false;
    int dir;
    if (std::abs(d.x()) > std::abs(d.y()))
        dir = d.x() > 0 ? Right : Left;
    else
        dir = d.y() > 0 ? Down : Up;
    // Directions are single bits, so m_direction may combine several, such as Left | Right.
    if (!(dir & m_direction) || !canBegin())
        return false;
    setState(State::Ended);
    setState(State::Possible);
    return false;
}

} // namespace platform
