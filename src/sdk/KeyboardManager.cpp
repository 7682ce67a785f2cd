/*
 * Watches the whole application's events through two filters that let each event travel on. One
 * turns a tap outside the focused text input into a loss of focus; the other turns Return in a
 * line edit into a move to the next input. Both put off the focus change with a zero timer and
 * check again then that the same widget still has the focus. The tap filter carries its state from
 * press through move to release.
 */
#include "sdk/KeyboardManager.h"

#include <algorithm>
#include <cmath>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTextEdit>
#include <QTimer>

KeyboardManager &KeyboardManager::sharedManager()
{
    static KeyboardManager *manager = new KeyboardManager; // lives for the process
    return *manager;
}

void KeyboardManager::setShouldResignOnTouchOutside(bool on)
{
    // Switching off leaves the filter installed; the press test reads the flag and then finds no
    // outside tap.
    m_resignOnTouchOutside = on;
    if (on && !m_filtering && qApp) {
        qApp->installEventFilter(this);
        m_filtering = true;
    }
}

namespace {
// Straight-line distance in global coordinates: a move of (6, 8) measures exactly 10 and is still
// a tap, (8, 8) measures about 11.3 and is a drag.
constexpr double kTapSlop = 10;

bool isTextInput(QWidget *w)
{
    // The parents count too: a press in a text edit lands on its viewport, a child widget.
    for (; w; w = w->parentWidget())
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QTextEdit *>(w))
            return true;
    return false;
}
} // namespace

bool KeyboardManager::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return QObject::eventFilter(watched, event);
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (type == QEvent::MouseButtonPress) {
        // One press is seen again by each parent it propagates to: its first receiver decides.
        if (event == m_outsidePress)
            return QObject::eventFilter(watched, event);
        m_outsidePress = event;
        QWidget *focus = QApplication::focusWidget();
        auto *target = qobject_cast<QWidget *>(watched);
        // A target that accepts focus is left out, since Qt's own focus handling deals with it.
        m_outsideTap = m_enable && m_resignOnTouchOutside && focus && target && !target->isWindow() &&
                       isTextInput(focus) && !isTextInput(target) && target->focusPolicy() == Qt::NoFocus;
        m_outsidePressAt = mouse->globalPosition();
    } else if (m_outsideTap && type == QEvent::MouseMove) {
        // A drag (a scroll of the form) keeps the keyboard.
        const QPointF d = mouse->globalPosition() - m_outsidePressAt;
        if (std::hypot(d.x(), d.y()) > kTapSlop)
            m_outsideTap = false;
    } else if (type == QEvent::MouseButtonRelease) {
        m_outsidePress = nullptr; // the next press may come at the same address
        if (!m_outsideTap)
            return QObject::eventFilter(watched, event);
        m_outsideTap = false;
        // After the release has reached what was tapped: closing the keyboard moves the
        // page, and the tap must land where the finger was.
        QPointer<QWidget> focus(QApplication::focusWidget());
        // The pointer turns null if the field is deleted first, and a focus that has moved
        // elsewhere by then is left alone.
        QTimer::singleShot(0, this, [focus] {
            if (focus && focus->hasFocus())
                focus->clearFocus();
        });
    }
    return QObject::eventFilter(watched, event);
}

KeyboardReturnKeyHandler::KeyboardReturnKeyHandler(QWidget *root, QObject *parent)
    : QObject(parent), m_root(root)
{
    if (qApp)
        qApp->installEventFilter(this);
}

bool KeyboardReturnKeyHandler::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !m_root)
        return QObject::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    auto *field = qobject_cast<QLineEdit *>(watched);
    // A read-only line edit also gets this far; moveOn doesn't find it in its list and clears its
    // focus.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && field && m_root->isAncestorOf(field)) {
        // After the field has had its return (its own handlers still run).
        QPointer<QWidget> from(field);
        QTimer::singleShot(0, this, [this, from] {
            if (from && from->hasFocus())
                moveOn(from);
        });
    }
    return QObject::eventFilter(watched, event);
}

void KeyboardReturnKeyHandler::moveOn(QWidget *from)
{
    QList<QWidget *> inputs;
    for (QWidget *w : m_root->findChildren<QWidget *>()) {
        const bool line = qobject_cast<QLineEdit *>(w) && !static_cast<QLineEdit *>(w)->isReadOnly();
        const bool text = qobject_cast<QTextEdit *>(w) && !static_cast<QTextEdit *>(w)->isReadOnly();
        if ((line || text) && w->isVisibleTo(m_root) && w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus))
            inputs << w;
    }
    // Positions are mapped to the root because fields may have different parents. Fields at (200,
    // 40), (10, 40) and (0, 90) come out as (10, 40), (200, 40), (0, 90); one pixel of height
    // outweighs any difference in x.
    std::stable_sort(inputs.begin(), inputs.end(), [this](QWidget *a, QWidget *b) {
        const QPoint pa = a->mapTo(m_root, QPoint()), pb = b->mapTo(m_root, QPoint());
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    const qsizetype at = inputs.indexOf(from);
    if (at >= 0 && at + 1 < inputs.size())
        inputs[at + 1]->setFocus(Qt::TabFocusReason);
    else
        from->clearFocus();
}
