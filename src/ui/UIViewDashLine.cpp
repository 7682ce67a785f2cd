/*
 * Draws a dashed line on a child widget laid over the host view. The overlay watches the host's
 * resize events to keep covering it, and paints from values fixed at construction. The host owns
 * it as its parent, and each call to drawDashLine adds another overlay.
 */
#include "ui/UIViewDashLine.h"

#include <QEvent>
#include <QPainter>
#include <QPen>
#include <QWidget>
#include <cmath>

namespace DashLine {

namespace {

class DashLineLayer : public QWidget {
public:
    DashLineLayer(QWidget *host, double thickness, double spacing, const QColor &color, int type)
        : QWidget(host), m_thickness(thickness), m_spacing(std::trunc(spacing)), m_color(color), m_type(type)
    {
        setObjectName(QStringLiteral("dashLineLayer"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(host->rect());
        host->installEventFilter(this);
        // A child added to a host already on screen stays hidden until it is shown explicitly.
        show();
        raise();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (watched == parent() && e->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        // The base class answers false, so the host still handles its own event.
        return QWidget::eventFilter(watched, e);
    }
    void paintEvent(QPaintEvent *) override
    {
        if (m_thickness <= 0)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(m_color, m_thickness);
        pen.setJoinStyle(Qt::RoundJoin);
        // Other caps would lengthen each dash into the gap after it.
        pen.setCapStyle(Qt::FlatCap);
        // With thickness 2 and spacing 6 the pattern is 3 and 3 pen widths, so 6 on and 6 off.
        if (m_spacing > 0)
            pen.setDashPattern(
                {m_spacing / m_thickness, m_spacing / m_thickness}); // Qt dashes count in pen widths
        p.setPen(pen);
        if (m_type == 0)
            p.drawLine(QPointF(0, height() / 2.0), QPointF(width(), height() / 2.0));
        else
            p.drawLine(QPointF(width() / 2.0, 0), QPointF(width() / 2.0, height()));
    }

private:
    double m_thickness;
    double m_spacing;
    QColor m_color;
    int m_type;
};

} // namespace

QWidget *drawDashLine(QWidget *lineView, double thickness, double lineSpacing, const QColor &lineColor,
                      int dashLineType)
{
    if (!lineView)
        return nullptr;
    return new DashLineLayer(lineView, thickness, lineSpacing, lineColor, dashLineType);
}

} // namespace DashLine
