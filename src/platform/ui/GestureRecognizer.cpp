/*
 * Turns a widget's left-button mouse events into tap, long-press and pan gestures. An event filter
 * on the view records the location and passes it to press(), move() and release(), which each
 * recognizer overrides as needed. These decide when a gesture begins, ask canBegin(), and report
 * through setState(), which runs the handler. Their return value tells whether the event is
 * consumed or goes on to the view.
 */
#include "platform/ui/GestureRecognizer.h"

#include "platform/Clock.h"
#include "platform/Timer.h"

#include <QMouseEvent>

namespace platform {

namespace {
constexpr double kSlop = 10;
constexpr double kPanStart = 8;
constexpr double kDoubleTapSeconds = 0.35;
} // namespace

// The view is the QObject parent, so the recognizer is destroyed along with it.
GestureRecognizer::GestureRecognizer(QWidget *view, Handler handler)
    : QObject(view), m_view(view), m_handler(std::move(handler))
{
    if (view)
        view->installEventFilter(this);
}

QPointF GestureRecognizer::locationInView(QWidget *v) const
{
    if (!v || !m_view || v == m_view)
        return m_location;
    // Maps through the window, so both widgets must be in the same one; the location is rounded to
    // whole pixels on the way.
    return QPointF(v->mapFrom(m_view->window(), m_view->mapTo(m_view->window(), m_location.toPoint())));
}

bool GestureRecognizer::canBegin()
{
    return !m_shouldBegin || m_shouldBegin(this);
}

// The handler runs for Began, Changed and Ended and can read that state; Cancelled and Failed pass
// without a call. The three final states then fall back to Possible, ready for the next press.
void GestureRecognizer::setState(State s)
{
    m_state = s;
    if ((s == State::Began || s == State::Changed || s == State::Ended) && m_handler) {
        // Calls a copy, so a handler that replaces m_handler does not destroy the function being
        // run.
        auto h = m_handler;
        h(this);
    }
    if (s == State::Ended || s == State::Cancelled || s == State::Failed)
        m_state = State::Possible;
}

bool GestureRecognizer::press(const QPointF &p)
{
    m_start = p;
    m_tracking = true;
    return false;
}

bool GestureRecognizer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_view || !m_enabled)
        return false;
    switch (event->type()) {
    // Qt sends a double-click event in place of the second press, so it has to start tracking too
    // or a double tap would lose its second half.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() != Qt::LeftButton)
            return false;
        m_location = e->position();
        m_globalLocation = e->globalPosition();
        // With m_simultaneous set the event is passed on even when the gesture used it.
        return press(e->position()) && !m_simultaneous;
    }
    case QEvent::MouseMove: {
        auto *e = static_cast<QMouseEvent *>(event);
        m_location = e->position();
        m_globalLocation = e->globalPosition();
        return move(e->position()) && !m_simultaneous;
    }
    case QEvent::MouseButtonRelease: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() != Qt::LeftButton)
            return false;
        m_location = e->position();
        m_globalLocation = e->globalPosition();
        return release(e->position()) && !m_simultaneous;
    }
    default:
        return false;
    }
}

// ---- tap

TapGestureRecognizer::TapGestureRecognizer(QWidget *view, Handler handler)
    : GestureRecognizer(view, std::move(handler))
{
}

bool TapGestureRecognizer::move(const QPointF &p)
{
    // Going beyond the slop ends the tap for good; moving back does not revive it before the next
    // press.
    if (m_tracking && QLineF(p, m_start).length() > kSlop)
        m_tracking = false;
    return false;
}

bool TapGestureRecognizer::release(const QPointF &p)
{
    if (!m_tracking || QLineF(p, m_start).length() > kSlop)
        return false;
    m_tracking = false;
    const double now = Clock::now();
    // With two taps required, releases at 1.00 and 1.30 are 0.30 apart and count as 2, so the
    // gesture fires. A second release at 1.40 is too late and counts as 1 again.
    m_count = (m_count > 0 && now - m_lastRelease <= kDoubleTapSeconds) ? m_count + 1 : 1;
    m_lastRelease = now;
    if (m_count >= m_taps) {
        m_count = 0;
        if (canBegin())
            setState(State::Ended);
    }
    return true;
}

// ---- long press

LongPressGestureRecognizer::LongPressGestureRecognizer(QWidget *view, Handler handler)
    : GestureRecognizer(view, std::move(handler)), m_timer(new Timer(this))
{
}

bool LongPressGestureRecognizer::press(const QPointF &p)
{
    m_start = p;
    m_tracking = true;
    // Fires once while the button is still held. If canBegin() refuses, tracking ends and later
    // moves are ignored.
    m_timer->start(m_duration, false, [this] {
        if (m_tracking && canBegin())
            setState(State::Began);
        else
            m_tracking = false;
    });
    return false;
}

bool LongPressGestureRecognizer::move(const QPointF &p)
{
    if (!m_tracking)
        return false;
    // After the start, distance no longer matters and each move is reported; before it, moving
    // past the slop stops the timer.
    if (state() == State::Began || state() == State::Changed) {
        setState(State::Changed);
        return true;
    }
    if (QLineF(p, m_start).length() > kSlop) {
        m_tracking = false;
        m_timer->stop();
    }
    return false;
}

bool LongPressGestureRecognizer::release(const QPointF &)
{
    m_timer->stop();
    // Saved first, because setState(Ended) resets the state to Possible and the return value still
    // needs the answer.
    const bool began = state() == State::Began || state() == State::Changed;
    m_tracking = false;
    if (began)
        setState(State::Ended);
    return began;
}

// ---- pan

PanGestureRecognizer::PanGestureRecognizer(QWidget *view, Handler handler)
    : GestureRecognizer(view, std::move(handler))
{
}

void PanGestureRecognizer::setTranslation(const QPointF &t)
{
    // Measuring restarts from the current location with t as the base, so a handler can reset the
    // translation in mid-drag.
    m_base = t;
    m_start = m_location;
}

bool PanGestureRecognizer::press(const QPointF &p)
{
    m_start = m_last = p;
    m_base = QPointF();
    m_globalStart = m_globalLocation;
    m_globalBase = QPointF();
    m_velocity = QPointF();
    m_lastTime = Clock::now();
    m_tracking = true;
    return false;
}

bool PanGestureRecognizer::move(const QPointF &p)
{
    if (!m_tracking)
        return false;
    const double now = Clock::now();
    const double dt = now - m_lastTime;
    // Pixels per second over the last move: 6 pixels in 0.02 seconds give 300. Two moves at the
    // same clock time give zero instead of a division by zero. release() leaves the value alone,
    // so the Ended handler sees that of the last move.
    m_velocity = dt > 0 ? (p - m_last) / dt : QPointF();
    m_last = p;
    m_lastTime = now;
    if (state() == State::Possible) {
        if (QLineF(p, m_start).length() < kPanStart)
            return false;
        if (!canBegin()) {
            // A refused pan is not asked about again until the next press.
            m_tracking = false;
            return false;
        }
        setState(State::Began);
        return true;
    }
    setState(State::Changed);
    return true;
}

bool PanGestureRecognizer::release(const QPointF &)
{
    // A release before the pan began returns false, so an ordinary click still reaches the view.
    const bool active = m_tracking && (state() == State::Began || state() == State::Changed);
    m_tracking = false;
    if (active)
        setState(State::Ended);
    return active;
}

} // namespace platform
