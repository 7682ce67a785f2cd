/*
 * Keeps one simulated keyboard's visible flag and height in step with the application's focus
 * widget. A focus change ends in show or hide, each of which takes the old frame, changes the
 * state and then has post announce both frames. Calls that change nothing post nothing.
 */
#include "platform/ui/Keyboard.h"

#include "platform/NotificationCenter.h"
#include "platform/Screen.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

namespace platform {

namespace {
bool isTextInput(QWidget *w)
{
    if (auto *line = qobject_cast<QLineEdit *>(w))
        return !line->isReadOnly();
    if (auto *text = qobject_cast<QTextEdit *>(w))
        return !text->isReadOnly();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(w))
        return !plain->isReadOnly();
    return false;
}
} // namespace

// The constructor connects to the application only if it exists by then, so the first call belongs
// after QApplication is made.
Keyboard &Keyboard::shared()
{
    static Keyboard *keyboard = new Keyboard;
    return *keyboard;
}

Keyboard::Keyboard()
{
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        connect(app, &QApplication::focusChanged, this,
                [this](QWidget *, QWidget *now) { focusChanged(now); });
}

QRectF Keyboard::frame() const
{
    // On a screen 800 high with height 300, the shown top is 500 and the hidden top is 800, just
    // past the edge.
    const QSizeF screen = Screen::size();
    return m_visible ? QRectF(0, screen.height() - m_height, screen.width(), m_height)
                     : QRectF(0, screen.height(), screen.width(), m_height);
}

void Keyboard::show(double height)
{
    if (m_visible && height == m_height)
        return;
    const QRectF from = frame();
    m_visible = true;
    m_height = height;
    post(from);
}

void Keyboard::hide()
{
    if (!m_visible)
        return;
    const QRectF from = frame();
    m_visible = false;
    post(from);
}

void Keyboard::focusChanged(QWidget *now)
{
    if (isTextInput(now)) {
        // Passing the stored height keeps a height set by an earlier show, and moving between two
        // inputs posts nothing.
        show(m_height);
    } else if (now) {
        hide();
    } else {
        // Focus lost outright may be a window tearing its views down: the notice waits for
        // the event loop, so no screen hears it from half-destroyed views.
        QTimer::singleShot(0, this, [this] {
            if (!isTextInput(QApplication::focusWidget()))
                hide();
        });
    }
}

void Keyboard::post(const QRectF &from)
{
    KeyboardFrameChange change;
    change.beginFrame = from;
    change.endFrame = frame();
    NotificationCenter::defaultCenter().post(UIKeyboardWillChangeFrameNotification,
                                             QVariant::fromValue(change));
}

} // namespace platform
