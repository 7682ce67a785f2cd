#pragma once

#include "platform/ui/GestureRecognizer.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <functional>

class QEvent;
class QWidget;

namespace paint {

// A two-finger pinch on a view: from the platform's zoom gesture events (trackpad) or from
// two touch points. scale() is relative to the gesture's start; location() is the centre
// of the fingers in the view. The handler runs on Began, Changed and Ended.
class PaintPinchRecognizer : public QObject {
    Q_OBJECT
public:
    using State = platform::GestureRecognizer::State;
    using Handler = std::function<void(PaintPinchRecognizer *)>;

    PaintPinchRecognizer(QWidget *view, Handler handler);
    QWidget *view() const { return m_view; }
    State state() const { return m_state; }
    double scale() const { return m_scale; }
    QPointF location() const { return m_location; }

    // The gesture's steps, for the event sources and for tests.
    void begin(const QPointF &location);
    void change(double scale, const QPointF &location);
    void finish();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setState(State s);

    QPointer<QWidget> m_view;
    Handler m_handler;
    State m_state = State::Possible;
    double m_scale = 1.0;
    QPointF m_location;
    double m_startDistance = 0;
};

} // namespace paint
