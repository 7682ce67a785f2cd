#pragma once

#include "media/paint/KXBaseBrust.h"

#include <optional>
#include <vector>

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
    // The path's pieces with the box of their control points, so a redisplay strokes only
    // those that reach the part redrawn. Round caps and round joins are both discs of the
    // line's width, so the pieces give the same pixels there as the whole path.
    struct Piece {
        QPointF from, control, to;
        QRectF box;
    };
    std::optional<QPainterPath> m_path;
    std::vector<Piece> m_pieces;
    QPointF m_lastPoint; // the last accepted point
    QPointF m_currentMiddlePoint;
    QPointF m_previousMiddlePoint;
    QPointF m_controlPoint; // of the last curve; it can lie outside the three points above
};
