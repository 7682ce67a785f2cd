#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>

class QWidget;

// Stand-in for the keyboard avoidance library: while enabled, a tap outside the focused
// text input takes the focus away (the keyboard closes) once the tap is done, and the active field is kept a
// distance above the keyboard (the desktop has no soft keyboard, so only the value is kept).
class KeyboardManager : public QObject {
    Q_OBJECT
public:
    static KeyboardManager &sharedManager();

    bool enable() const { return m_enable; }
    void setEnable(bool on) { m_enable = on; }
    bool shouldResignOnTouchOutside() const { return m_resignOnTouchOutside; }
    void setShouldResignOnTouchOutside(bool on);
    double keyboardDistanceFromTextField() const { return m_distance; }
    void setKeyboardDistanceFromTextField(double d) { m_distance = d; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KeyboardManager() = default;
    bool m_enable = true;
    bool m_resignOnTouchOutside = false;
    // A press outside the text being typed in: a tap once released there (not a drag).
    const QEvent *m_outsidePress = nullptr;
    QPointF m_outsidePressAt;
    bool m_outsideTap = false;
    bool m_filtering = false;
    double m_distance = 10;
};

// The keyboard manager's return-key handler for one page: a return in a one-line field under
// `root` moves the focus to the next text input below it (top to bottom, then left to right);
// on the last one it is the done key and the keyboard closes. Multi-line inputs keep their
// returns as line breaks. Lives as long as its owner; a gone root makes it do nothing.
class KeyboardReturnKeyHandler : public QObject {
    Q_OBJECT
public:
    explicit KeyboardReturnKeyHandler(QWidget *root, QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void moveOn(QWidget *from);
    QPointer<QWidget> m_root;
};
