#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace platform {

// A two-finger pinch. The desktop has no second finger: Ctrl + wheel pinches, and tests
// drive it with pinch(state, scale).
class PinchGestureRecognizer : public GestureRecognizer {
    Q_OBJECT
public:
    PinchGestureRecognizer(QWidget *view, Handler handler);
    double scale() const { return m_scale; }
    // Began (asks should-begin first), Changed or Ended with the scale since it began.
    void pinch(State state, double scale);
    State reportedState() const { return m_reported; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool press(const QPointF &) override { return false; }
    bool move(const QPointF &) override { return false; }
    bool release(const QPointF &) override { return false; }

private:
    Handler m_handler;
    double m_scale = 1.0;
    bool m_active = false;
    State m_reported = State::Possible;
};

// A long press that can also be cancelled (the system cancels a hold when the app stops
// being active); reportedState() says what the latest report was, Cancelled included.
class HoldGestureRecognizer : public LongPressGestureRecognizer {
    Q_OBJECT
public:
    HoldGestureRecognizer(QWidget *view, Handler handler);
    State reportedState() const { return m_reported; }
    bool isHolding() const { return m_holding; }
    void cancel();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Handler m_user;
    bool m_swallowRelease = false; // a cancelled touch ends for every recogniser
    State m_reported = State::Possible;
    bool m_holding = false;
};

// A quick stroke in one direction: at least 50 points along it, more along it than across.
class SwipeGestureRecognizer : public GestureRecognizer {
    Q_OBJECT
public:
    enum Direction { Right = 1, Left = 2, Up = 4, Down = 8 };
    SwipeGestureRecognizer(QWidget *view, Handler handler);
    int direction() const { return m_direction; }
    void setDirection(int d) { m_direction = d; }

protected:
    bool move(const QPointF &) override { return false; }
    bool release(const QPointF &p) override;

private:
    int m_direction = Right;
};

} // namespace platform
