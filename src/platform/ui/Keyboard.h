#pragma once

#include <QObject>
#include <QRectF>
#include <QString>

namespace platform {

inline const QString UIKeyboardWillChangeFrameNotification =
    QStringLiteral("UIKeyboardWillChangeFrameNotification");

// The object of a keyboard-frame notification: where the keyboard was and where it goes,
// in screen points. A closing keyboard ends below the screen.
struct KeyboardFrameChange {
    QRectF beginFrame;
    QRectF endFrame;
    double duration = 0.25;
    bool isClosing(double screenHeight) const { return endFrame.top() >= screenHeight; }
};

// The simulated soft keyboard: it opens when an editable text input takes the focus and
// closes when the focus leaves text input (tests may also open and close it); every
// change posts UIKeyboardWillChangeFrameNotification with a KeyboardFrameChange.
class Keyboard : public QObject {
    Q_OBJECT
public:
    static constexpr double kDefaultHeight = 336; // a phone keyboard with its suggestion bar
    static Keyboard &shared();

    bool isVisible() const { return m_visible; }
    QRectF frame() const;
    void show(double height = kDefaultHeight);
    void hide();

private:
    Keyboard();
    void focusChanged(QWidget *now);
    void post(const QRectF &from);

    bool m_visible = false;
    double m_height = kDefaultHeight;
};

} // namespace platform
