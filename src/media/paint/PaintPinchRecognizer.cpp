/*
 * Turns two event sources, native zoom gestures and touch points, into one sequence of states for
 * the handler. eventFilter maps both onto begin, change and finish, which store scale and location
 * before setState calls the handler, so it reads current values.
 */
#include "media/paint/PaintPinchRecognizer.h"

#include <QLineF>
#include <QNativeGestureEvent>
#include <QTouchEvent>
#include <QWidget>

namespace paint {

PaintPinchRecognizer::PaintPinchRecognizer(QWidget *view, Handler handler)
    : QObject(view), m_view(view), m_handler(std::move(handler))
{
    if (view) {
        // Without this attribute Qt does not deliver touch events to the widget.
        view->setAttribute(Qt::WA_AcceptTouchEvents, true);
        view->installEventFilter(this);
    }
}

void PaintPinchRecognizer::setState(State s)
{
    m_state = s;
    if (m_handler) {
        auto h = m_handler;
        h(this);
    }
    // The handler sees the final state first; falling back to Possible then lets the next pinch
    // start afresh.
    if (s == State::Ended || s == State::Cancelled)
        m_state = State::Possible;
}

void PaintPinchRecognizer::begin(const QPointF &location)
{
    m_scale = 1.0;
    m_location = location;
    setState(State::Began);
}

void PaintPinchRecognizer::change(double scale, const QPointF &location)
{
    // A change with no gesture running starts one, so the handler gets Began before Changed.
    if (m_state != State::Began && m_state != State::Changed)
        begin(location);
    m_scale = scale;
    m_location = location;
    setState(State::Changed);
}

void PaintPinchRecognizer::finish()
{
    if (m_state != State::Began && m_state != State::Changed)
        return;
    setState(State::Ended);
}

bool PaintPinchRecognizer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_view)
        return false;
    switch (event->type()) {
    case QEvent::NativeGesture: {
        auto *e = static_cast<QNativeGestureEvent *>(event);
        const QPointF at = e->position();
        switch (e->gestureType()) {
        case Qt::BeginNativeGesture:
            begin(at);
            return true;
        // Steps multiply: two events of 0.1 give 1.1, then 1.21.
        case Qt::ZoomNativeGesture:
            // Zoom events carry the change since the last one.
            change(m_scale * (1.0 + e->value()), at);
            return true;
        case Qt::EndNativeGesture:
            finish();
            return true;
        default:
            return false;
        }
    }
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
        auto *e = static_cast<QTouchEvent *>(event);
        const auto &points = e->points();
        const bool active = m_state == State::Began || m_state == State::Changed;
        if (points.size() >= 2 && event->type() != QEvent::TouchEnd && event->type() != QEvent::TouchCancel) {
            const QPointF a = points[0].position(), b = points[1].position();
            const double distance = QLineF(a, b).length();
            const QPointF centre = (a + b) / 2;
            // A starting distance of 0 cannot be divided by, so the pinch begins again at the next
            // event with two points.
            if (!active || m_startDistance <= 0) {
                m_startDistance = distance;
                begin(centre);
            } else {
                // Fingers 100 apart at the start and 150 now give a scale of 1.5.
                change(distance / m_startDistance, centre);
            }
            return true;
        }
        // Lifting one of two fingers ends the pinch. With no pinch running the event is passed on,
        // so one-finger touches still reach the view.
        if (active) {
            m_startDistance = 0;
            finish();
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

} // namespace paint
