#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// Stand-in for the keyboard avoidance library: while enabled, a tap outside the focused
// text input takes the focus away (the keyboard closes), and the active field is kept a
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
    bool m_filtering = false;
    double m_distance = 10;
};
