/*
 * Draws an on/off switch from one number, m_position, which setOn moves from wherever it stands to
 * 0 or 1 while m_on takes the new state at once. A release inside the widget flips the state
 * through setOn and then calls valueChanged, so the listener already reads the new value; calling
 * setOn directly reports nothing.
 */
#include "platform/ui/Switch.h"

#include "platform/ui/Animator.h"
#include "platform/ui/Palette.h"

#include <QMouseEvent>

namespace platform {

Switch::Switch(QWidget *parent) : View(parent)
{
    resize(51, 31);
    setCursor(Qt::PointingHandCursor);
}

void Switch::setOn(bool on, bool animated)
{
    m_on = on;
    const double from = m_position, to = on ? 1.0 : 0.0;
    // The guarded pointer turns the step into a no-op if the switch is destroyed during the
    // animation.
    QPointer<Switch> self(this);
    Animator::animate(animated ? 0.2 : 0.0, this, [self, from, to](double t) {
        if (self) {
            self->m_position = from + (to - from) * t;
            self->update();
        }
    });
}

void Switch::mousePressEvent(QMouseEvent *e)
{
    if (isEnabled())
        e->accept();
}

void Switch::mouseReleaseEvent(QMouseEvent *e)
{
    if (!isEnabled() || !rect().contains(e->position().toPoint()))
        return;
    setOn(!m_on, true);
    if (valueChanged)
        valueChanged(m_on);
}

void Switch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track(0.5, 0.5, width() - 1, height() - 1);
    const QColor off = palette::switchOff;
    QColor c(int(off.red() + (m_onTint.red() - off.red()) * m_position),
             int(off.green() + (m_onTint.green() - off.green()) * m_position),
             int(off.blue() + (m_onTint.blue() - off.blue()) * m_position));
    if (!isEnabled())
        c.setAlphaF(0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    const double d = height() - 4;
    // At 51 x 31 the thumb is 27 wide, so x runs from 2 (off) to 2 + 20 = 22 (on).
    const double x = 2 + (width() - 4 - d) * m_position;
    p.setBrush(palette::thumbShadow);
    p.drawEllipse(QRectF(x, 3, d, d));
    p.setBrush(m_thumb);
    p.drawEllipse(QRectF(x, 2, d, d));
}

} // namespace platform
