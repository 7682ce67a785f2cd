/*
 * Draws a ring of twelve spokes and turns it by advancing a step counter from a repeating timer.
 * Starting shows the view and stopping hides it again if hidesWhenStopped is on. The timer is made
 * on the first start, so the other methods allow for there being none.
 */
#include "platform/ui/ActivityIndicatorView.h"

#include "platform/Timer.h"

namespace platform {

ActivityIndicatorView::ActivityIndicatorView(Style style, QWidget *parent) : View(parent), m_style(style)
{
    resize(sizeHint());
    setUserInteractionEnabled(false);
    // Hidden until the first start, whatever hidesWhenStopped says.
    setHidden(true);
}

QSize ActivityIndicatorView::sizeHint() const
{
    return m_style == Style::Large ? QSize(37, 37) : QSize(20, 20);
}

void ActivityIndicatorView::startAnimating()
{
    if (!m_timer)
        m_timer = new Timer(this);
    setHidden(false);
    // A second start leaves the running timer and its step alone.
    if (m_timer->isActive())
        return;
    m_timer->start(1.0 / 12.0, true, [this] {
        m_step = (m_step + 1) % 12;
        update();
    });
}

void ActivityIndicatorView::stopAnimating()
{
    if (m_timer)
        m_timer->stop();
    if (m_hidesWhenStopped)
        setHidden(true);
}

bool ActivityIndicatorView::isAnimating() const
{
    return m_timer && m_timer->isActive();
}

void ActivityIndicatorView::setHidesWhenStopped(bool on)
{
    m_hidesWhenStopped = on;
    if (on && !isAnimating())
        setHidden(true);
}

void ActivityIndicatorView::paintEvent(QPaintEvent *e)
{
    View::paintEvent(e);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double r = std::min(width(), height()) / 2.0;
    p.translate(width() / 2.0, height() / 2.0);
    for (int i = 0; i < 12; ++i) {
        QColor c = m_color;
        // Adding 12 keeps the remainder positive. At step 0 spoke 11 is opaque and spoke 0 has
        // alpha 0.25; at step 1 spoke 0 is opaque.
        c.setAlphaF(0.25 + 0.75 * (((i - m_step + 12) % 12) / 11.0));
        p.setPen(QPen(c, std::max(1.5, r / 5), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(0, -r * 0.45), QPointF(0, -r * 0.9));
        p.rotate(30);
    }
}

} // namespace platform
