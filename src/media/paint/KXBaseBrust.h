#pragma once

#include "media/paint/KXPaintBrustProtocal.h"

#include <QPainterPath>
#include <memory>

// The brush factory and the behaviour every kind shares: point bookkeeping, the stroke's
// pen (width, colour, round caps and joins) and stroking the context's current path. The
// base adds no path of its own, so on its own it paints nothing.
class KXBaseBrust : public KXPaintBrustProtocal {
public:
    // 0 pencil, 1 eraser, 2 mosaic; any other kind gives nothing. Width 0, no colour.
    static std::shared_ptr<KXBaseBrust> brushWithType(unsigned type);

    void beginAtPoint(const QPointF &point) override;
    void moveToPoint(const QPointF &point) override;
    void end() override;
    void drawInContext(QPainter *context) override;
    QRectF redrawRect() const override;

    bool needsDraw() const override { return m_needsDraw; }
    double lineWidth() const override { return m_lineWidth; }
    void setLineWidth(double width) override { m_lineWidth = width; }
    QColor lineColor() const override { return m_lineColor; }
    void setLineColor(const QColor &color) override { m_lineColor = color; }

protected:
    // Prepares the painter and the path that drawInContext strokes; kinds extend it.
    virtual void configureContext(QPainter *context, QPainterPath &currentPath);
    void setNeedsDraw(bool on) { m_needsDraw = on; }

    bool m_needsDraw = false;
    double m_lineWidth = 0;
    QColor m_lineColor; // invalid until set
    QPointF m_startPoint;
    QPointF m_previousPoint;
    QPointF m_currentPoint;
};
