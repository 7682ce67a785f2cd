#pragma once

#include "media/paint/KXBaseBrust.h"

#include <optional>

// A freehand line smoothed by quadratic curves through the midpoints of accepted points.
// Points closer than half the width to the last accepted one are dropped. The redraw
// rectangle covers the last curve whole, its control point included, so a sharp turn is
// never cut off at the rectangle's edge.
class KXPencilBrust : public KXBaseBrust {
public:
    void beginAtPoint(const QPointF &point) override;
    void moveToPoint(const QPointF &point) override;
    void end() override;
    QRectF redrawRect() const override;

    // The stroke so far; none between strokes.
    const std::optional<QPainterPath> &path() const { return m_path; }

protected:
    void configureContext(QPainter *context, QPainterPath &currentPath) override;

private:
    std::optional<QPainterPath> m_path;
    QPointF m_lastPoint; // the last accepted point
    QPointF m_currentMiddlePoint;
    QPointF m_previousMiddlePoint;
    QPointF m_controlPoint; // of the last curve; it can lie outside the three points above
};
