#pragma once

#include <QColor>

class QWidget;

// UIView(DashLine): a dashed line drawn over a view: type 0 across its vertical middle
// (left to right), any other type down its horizontal middle (top to bottom). Dashes
// and gaps are both the spacing, cut to whole points.
namespace DashLine {

// The line's overlay (a child of the view, topmost, transparent to touches), or null
// for no view.
QWidget *drawDashLine(QWidget *lineView, double thickness, double lineSpacing, const QColor &lineColor,
                      int dashLineType);

} // namespace DashLine
