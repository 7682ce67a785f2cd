#pragma once

#include <QPainterPath>
#include <QRectF>

namespace platform {

// The corners a rounded path rounds; the others stay square.
enum RectCorner : unsigned {
    RectCornerTopLeft = 1 << 0,
    RectCornerTopRight = 1 << 1,
    RectCornerBottomLeft = 1 << 2,
    RectCornerBottomRight = 1 << 3,
    RectCornerAllCorners = 0xF,
};

namespace BezierPath {
// A rectangle with only the chosen corners rounded by radius (clamped to half the shorter side).
QPainterPath roundedRect(const QRectF &rect, unsigned corners, double radius);
} // namespace BezierPath

} // namespace platform
