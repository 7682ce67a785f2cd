#include "sdk/KeyboardManager.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTextEdit>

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
