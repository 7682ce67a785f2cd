#pragma once

#include <QColor>
#include <QPixmap>
#include <QSizeF>

// UIImage(RZAdd): images of one solid colour.
namespace RZAdd {

// Filled entirely with the colour (its alpha included), at the screen's scale, not
// opaque. A null pixmap for an invalid colour or a width or height of 0 or less.
QPixmap imageWithColor(const QColor &color, const QSizeF &size);
// 1 x 1 point.
QPixmap imageWithColor(const QColor &color);

} // namespace RZAdd
