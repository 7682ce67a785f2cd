/*
 * Paints a single path with a fill and an outline on a view that ignores the mouse. The setters
 * store a value and schedule a repaint, and paintEvent takes its geometry from drawnPath.
 */
#include "platform/av/ShapeLayer.h"

#include <QPainter>

namespace platform {

ShapeLayer::ShapeLayer(QWidget *parent) : View(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ShapeLayer::setPath(const QPainterPath &path)
{
    m_path = path;
    update();
}

void ShapeLayer::setFillRule(Qt::FillRule rule)
{
    m_fillRule = rule;
    update();
}

void ShapeLayer::setFillColor(const QColor &c)
{
    m_fill = c;
    update();
}

void ShapeLayer::setStrokeColor(const QColor &c)
{
    m_stroke = c;
    update();
}

void ShapeLayer::setLineWidth(double w)
{
    m_lineWidth = w;
    update();
}

void ShapeLayer::setOpacity(double o)
{
    m_opacity = std::clamp(o, 0.0, 1.0);
    update();
}

void ShapeLayer::setPosition(const QPointF &p)
{
    m_position = p;
    update();
}

void ShapeLayer::setAffineTransform(const QTransform &t)
{
    m_transform = t;
    update();
}

// The left factor of a QTransform product acts first, so the path turns about its own origin and
// then moves. With a 90 degree turn and position (10, 0), the point (5, 0) goes to (0, 5) and
// lands at (10, 5).
QPainterPath ShapeLayer::drawnPath() const
{
    QPainterPath p = m_path;
    p.setFillRule(m_fillRule);
    return (m_transform * QTransform::fromTranslate(m_position.x(), m_position.y())).map(p);
}

void ShapeLayer::paintEvent(QPaintEvent *e)
{
    View::paintEvent(e);
    if (m_path.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_opacity);
    const QPainterPath path = drawnPath();
    if (m_fill.isValid() && m_fill.alpha() > 0)
        p.fillPath(path, m_fill);
    // The path is already mapped here, so a scaling transform does not change the pen width.
    if (m_stroke.isValid() && m_stroke.alpha() > 0 && m_lineWidth > 0)
        p.strokePath(path, QPen(m_stroke, m_lineWidth));
}

} // namespace platform
