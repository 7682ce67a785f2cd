#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace platform {

class Timer;

// Recognises a gesture from the mouse events that reach a view (events its children
// take for themselves never reach it). The handler runs on each state change that
// matters: Ended for a tap, Began/Changed/Ended for long press and pan.
class GestureRecognizer : public QObject {
    Q_OBJECT
public:
    enum class State { Possible, Began, Changed, Ended, Cancelled, Failed };
    using Handler = std::function<void(GestureRecognizer *)>;

    GestureRecognizer(QWidget *view, Handler handler);
    QWidget *view() const { return m_view; }
    State state() const { return m_state; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool on) { m_enabled = on; }
    QPointF locationInView(QWidget *view = nullptr) const;
    // Asked before the gesture begins; false lets it fail.
    void setShouldBegin(std::function<bool(GestureRecognizer *)> fn) { m_shouldBegin = std::move(fn); }
    // On: the view keeps getting every touch this recogniser sees (a table scrolls while a
    // pan on it runs), as a recogniser that may work together with the view's own.
    bool recognizesSimultaneously() const { return m_simultaneous; }
    void setRecognizesSimultaneously(bool on) { m_simultaneous = on; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Starts tracking from the pressed point; recognisers that need more override it.
    virtual bool press(const QPointF &p);
    virtual bool move(const QPointF &p) = 0;
    virtual bool release(const QPointF &p) = 0;
    bool canBegin();
    void setState(State s);
    QPointF m_location;
    QPointF m_globalLocation;
    QPointF m_start; // where the tracked press began
    bool m_tracking = false;

private:
    bool m_simultaneous = false;
    QPointer<QWidget> m_view;
    Handler m_handler;
    State m_state = State::Possible;
    bool m_enabled = true;
    std::function<bool(GestureRecognizer *)> m_shouldBegin;
};

class TapGestureRecognizer : public GestureRecognizer {
    Q_OBJECT
public:
    TapGestureRecognizer(QWidget *view, Handler handler);
    int numberOfTapsRequired() const { return m_taps; }
    void setNumberOfTapsRequired(int n) { m_taps = std::max(1, n); }

protected:
    bool move(const QPointF &p) override;
    bool release(const QPointF &p) override;

private:
    int m_taps = 1;
    int m_count = 0;
    double m_lastRelease = 0;
};

class LongPressGestureRecognizer : public GestureRecognizer {
    Q_OBJECT
public:
    LongPressGestureRecognizer(QWidget *view, Handler handler);
    double minimumPressDuration() const { return m_duration; }
    void setMinimumPressDuration(double s) { m_duration = s; }

protected:
    bool press(const QPointF &p) override;
    bool move(const QPointF &p) override;
    bool release(const QPointF &p) override;

private:
    double m_duration = 0.5;
    Timer *m_timer;
};

class PanGestureRecognizer : public GestureRecognizer {
    Q_OBJECT
public:
    PanGestureRecognizer(QWidget *view, Handler handler);
    QPointF translation() const { return m_location - m_start + m_base; }
    void setTranslation(const QPointF &t);
    // In window coordinates: unchanged by the view moving under the finger.
    QPointF translationInWindow() const { return m_globalLocation - m_globalStart + m_globalBase; }
    void setTranslationInWindow(const QPointF &t)
    {
        m_globalBase = t;
        m_globalStart = m_globalLocation;
    }
    // Points per second of platform::Clock time over the last move.
    QPointF velocity() const { return m_velocity; }

protected:
    bool press(const QPointF &p) override;
    bool move(const QPointF &p) override;
    bool release(const QPointF &p) override;

private:
    QPointF m_base, m_velocity, m_last;
    QPointF m_globalStart, m_globalBase;
    double m_lastTime = 0;
};

} // namespace platform
