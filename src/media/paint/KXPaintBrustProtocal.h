#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>

class QPainter;

// What the painting layer knows of a brush: it feeds the stroke's points, asks after each
// begin and move whether anything changed and where, and lets the brush draw while the
// stroke lasts. Points and widths are in the painting layer's points.
class KXPaintBrustProtocal {
public:
    virtual ~KXPaintBrustProtocal() = default;

    virtual void drawInContext(QPainter *context) = 0;
    virtual void beginAtPoint(const QPointF &point) = 0;
    virtual void moveToPoint(const QPointF &point) = 0;
    virtual void end() = 0;
    virtual double lineWidth() const = 0;
    virtual void setLineWidth(double width) = 0;
    virtual QColor lineColor() const = 0;
    virtual void setLineColor(const QColor &color) = 0;
    virtual QRectF redrawRect() const = 0;
    virtual bool needsDraw() const = 0;
};
