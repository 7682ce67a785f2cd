#pragma once

#include <QColor>
#include <QRect>

class QPainter;

namespace platform {

// A rounded rectangle filled, or outlined with a pen of the given width, as the views draw
// their background and border. Each shape is rasterised once per size, colour and pixel
// ratio and then copied: a grid of cells paints hundreds of the same few every frame.
void drawRoundedFill(QPainter &p, const QRect &rect, const QColor &color, double radius, double dpr);
void drawRoundedOutline(QPainter &p, const QRect &rect, const QColor &color, double width, double radius,
                        double dpr);

} // namespace platform
