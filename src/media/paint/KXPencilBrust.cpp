/*
 * Turns the points of a drag into a smooth path and keeps the same curves as separate boxed pieces
 * for partial redraws. A stroke runs from beginAtPoint through moveToPoint to end; outside it
 * there is no path, and moves are ignored. After each accepted move redrawRect gives the area to
 * refresh.
 */
#include "media/paint/KXPencilBrust.h"

#include <QPainter>
#include <algorithm>

void KXPencilBrust::beginAtPoint(const QPointF &point)
{
    m_needsDraw = true;
    m_lastPoint = m_previousMiddlePoint = m_currentMiddlePoint = m_controlPoint = point;
    m_path.emplace();
    m_path->moveTo(point);
    // The short segment makes a tap without movement a round dot of the line's width (Qt's
    // stroker drops a segment of length 0, so it is a thousandth of a point long).
    m_path->lineTo(point + QPointF(0.001, 0));
    m_pieces.clear();
    m_pieces.push_back({point, point, point + QPointF(0.001, 0), QRectF(point, QSizeF(0.001, 0))});
}

void KXPencilBrust::moveToPoint(const QPointF &point)
{
    if (!m_path)
        return;
    const double dx = point.x() - m_lastPoint.x();
    const double dy = point.y() - m_lastPoint.y();
    // Compares squares to avoid a root: at width 10, moves under 5 points are dropped. m_lastPoint
    // stays put, so slow small moves add up until one is accepted.
    if (dx * dx + dy * dy < m_lineWidth * m_lineWidth * 0.25) {
        m_needsDraw = false;
        return;
    }
    m_needsDraw = true;
    m_previousMiddlePoint = m_currentMiddlePoint;
    // Curves join at midpoints, with the accepted point as control. After (0, 0) and (10, 0), the
    // point (10, 10) adds a curve from (5, 0) to (10, 5) with control (10, 0).
    m_currentMiddlePoint = QPointF((m_lastPoint.x() + point.x()) * 0.5, (m_lastPoint.y() + point.y()) * 0.5);
    const QPointF from = m_path->currentPosition();
    m_path->quadTo(m_lastPoint, m_currentMiddlePoint);
    // A quadratic curve stays within the hull of its three points, so this box holds it.
    const double left = std::min({from.x(), m_lastPoint.x(), m_currentMiddlePoint.x()});
    const double right = std::max({from.x(), m_lastPoint.x(), m_currentMiddlePoint.x()});
    const double top = std::min({from.y(), m_lastPoint.y(), m_currentMiddlePoint.y()});
    const double bottom = std::max({from.y(), m_lastPoint.y(), m_currentMiddlePoint.y()});
    m_pieces.push_back(
        {from, m_lastPoint, m_currentMiddlePoint, QRectF(QPointF(left, top), QPointF(right, bottom))});
    m_controlPoint = m_lastPoint;
    m_lastPoint = point;
}

void KXPencilBrust::end()
{
    m_path.reset();
    m_pieces.clear();
    m_needsDraw = false;
}

void KXPencilBrust::configureContext(QPainter *context, QPainterPath &currentPath)
{
    KXBaseBrust::configureContext(context, currentPath);
    if (!m_path)
        return;
    if (!context->hasClipping()) {
        currentPath.addPath(*m_path);
        return;
    }
    const double half = m_lineWidth / 2 + 1; // a pixel more for the antialiased edge
    const QRectF clip = context->clipBoundingRect();
    bool joined = false;
    for (const Piece &piece : m_pieces) {
        if (!piece.box.adjusted(-half, -half, half, half).intersects(clip)) {
            joined = false;
            continue;
        }
        // After a skipped piece the path must restart here, or a line would be drawn across the
        // gap.
        if (!joined)
            currentPath.moveTo(piece.from);
        if (piece.control == piece.from)
            currentPath.lineTo(piece.to);
        else
            currentPath.quadTo(piece.control, piece.to);
        joined = true;
    }
}

// For the example in moveToPoint at width 10 this spans x from 0 to 15 and y from -5 to 15.
QRectF KXPencilBrust::redrawRect() const
{
    const double half = m_lineWidth / 2;
    const QPointF a = m_currentMiddlePoint, b = m_previousMiddlePoint, c = m_lastPoint, d = m_controlPoint;
    const double left = std::min({a.x(), b.x(), c.x(), d.x()}) - half;
    const double right = std::max({a.x(), b.x(), c.x(), d.x()}) + half;
    const double top = std::min({a.y(), b.y(), c.y(), d.y()}) - half;
    const double bottom = std::max({a.y(), b.y(), c.y(), d.y()}) + half;
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}
