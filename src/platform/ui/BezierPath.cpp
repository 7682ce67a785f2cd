/*
 * Traces a closed rectangle outline clockwise from the top left, with quarter arcs at the chosen
 * corners.
 */
#include "platform/ui/BezierPath.h"

#include <algorithm>

namespace platform::BezierPath {

QPainterPath roundedRect(const QRectF &rect, unsigned corners, double radius)
{
    QPainterPath path;
    const QRectF r = rect.normalized();
    // The cap stops neighbouring arcs overlapping: a 100 by 20 rectangle asked for 30 gets 10.
    const double rad = std::clamp(radius, 0.0, std::min(r.width(), r.height()) / 2.0);
    const double d = 2 * rad;
    auto rounded = [corners, rad](unsigned c) { return rad > 0 && (corners & c); };
    if (rounded(RectCornerTopLeft)) {
        path.moveTo(r.left(), r.top() + rad);
        path.arcTo(QRectF(r.left(), r.top(), d, d), 180, -90);
    } else {
        path.moveTo(r.topLeft());
    }
    // arcTo first draws a line from the current point to the arc's start, which makes the straight
    // edges.
    if (rounded(RectCornerTopRight))
        path.arcTo(QRectF(r.right() - d, r.top(), d, d), 90, -90);
    else
        path.lineTo(r.topRight());
    if (rounded(RectCornerBottomRight))
        path.arcTo(QRectF(r.right() - d, r.bottom() - d, d, d), 0, -90);
    else
        path.lineTo(r.bottomRight());
    if (rounded(RectCornerBottomLeft))
        path.arcTo(QRectF(r.left(), r.bottom() - d, d, d), 270, -90);
    else
        path.lineTo(r.bottomLeft());
    path.closeSubpath();
    return path;
}

} // namespace platform::BezierPath
