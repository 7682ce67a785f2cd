#pragma once

#include "platform/ui/View.h"

#include <QPainterPath>

namespace platform {

// A shape drawn over its owner: a path placed at `position` (the origin of the path, the
// layer having zero bounds) and turned by `transform`, filled by its fill rule and stroked.
// The widget itself covers the area it is given and lets touches through.
class ShapeLayer : public View {
    Q_OBJECT
public:
    explicit ShapeLayer(QWidget *parent = nullptr);

    QPainterPath path() const { return m_path; }
    void setPath(const QPainterPath &path);
    Qt::FillRule fillRule() const { return m_fillRule; }
    void setFillRule(Qt::FillRule rule);
    QColor fillColor() const { return m_fill; }
    void setFillColor(const QColor &c);
    QColor strokeColor() const { return m_stroke; }
    void setStrokeColor(const QColor &c);
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double w);
    double opacity() const { return m_opacity; }
    void setOpacity(double o);
    QPointF position() const { return m_position; }
    void setPosition(const QPointF &p);
    QTransform affineTransform() const { return m_transform; }
    void setAffineTransform(const QTransform &t);
    // The path as drawn, in the widget's coordinates.
    QPainterPath drawnPath() const;
    bool containsPoint(const QPointF &p) const { return drawnPath().contains(p); }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QPainterPath m_path;
    Qt::FillRule m_fillRule = Qt::WindingFill;
    QColor m_fill = Qt::black;
    QColor m_stroke; // invalid: no stroke
    double m_lineWidth = 1.0;
    double m_opacity = 1.0;
    QPointF m_position;
    QTransform m_transform;
};

} // namespace platform
