/*
 * Finds the widget under a view and sends it copies of the view's mouse events. A press picks the
 * target, which is held until the release so the whole gesture goes to one widget.
 */
#include "platform/ui/TouchPassThrough.h"

#include <QCoreApplication>
#include <QMouseEvent>

namespace platform {

QWidget *TouchPassThrough::widgetBelow(QWidget *self, const QPoint &globalPos)
{
    QWidget *top = self->window();
    const bool was = self->testAttribute(Qt::WA_TransparentForMouseEvents);
    // childAt skips widgets with this attribute along with their children; the former value is put
    // back afterwards.
    self->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    QWidget *w = top->childAt(top->mapFromGlobal(globalPos));
    self->setAttribute(Qt::WA_TransparentForMouseEvents, was);
    return w ? w : top;
}

bool TouchPassThrough::forward(QWidget *self, QMouseEvent *e, bool passPress)
{
    const QPoint global = e->globalPosition().toPoint();
    if (e->type() == QEvent::MouseButtonPress) {
        m_target = passPress ? widgetBelow(self, global) : nullptr;
        // With no child at the point the search returns the window, which is the view itself when
        // that is top-level; sending there would loop back.
        if (m_target == self)
            m_target = nullptr;
    }
    if (!m_target)
        return false;
    QPointer<QWidget> target = m_target;
    // Cleared before delivery, so isForwarding is already false while the target handles its
    // release.
    if (e->type() == QEvent::MouseButtonRelease)
        m_target = nullptr;
    const QPointF local = target->mapFromGlobal(e->globalPosition());
    QMouseEvent copy(e->type(), local, local, e->globalPosition(), e->button(), e->buttons(), e->modifiers());
    QCoreApplication::sendEvent(target, &copy);
    return true;
}

} // namespace platform
