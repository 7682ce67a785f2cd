#include "sdk/KeyboardManager.h"

#include <algorithm>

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
    m_resignOnTouchOutside = on;
    if (on && !m_filtering && qApp) {
        qApp->installEventFilter(this);
        m_filtering = true;
    }
}

namespace {
bool isTextInput(QWidget *w)
{
    for (; w; w = w->parentWidget())
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QTextEdit *>(w))
            return true;
    return false;
}
} // namespace

bool KeyboardManager::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && m_enable && m_resignOnTouchOutside) {
        QWidget *focus = QApplication::focusWidget();
        auto *target = qobject_cast<QWidget *>(watched);
        if (focus && target && target->isWindow() == false && isTextInput(focus) && !isTextInput(target) &&
            target->focusPolicy() == Qt::NoFocus)
            focus->clearFocus();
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
