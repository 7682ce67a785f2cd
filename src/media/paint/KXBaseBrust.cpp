/*
 * Makes brushes by number and gives them their shared stroke handling. Begin and move keep three
 * points, redrawRect turns these into the area to repaint, and drawInContext lets the actual kind
 * prepare painter and path before stroking.
 */
#include "media/paint/KXBaseBrust.h"

#include "media/paint/KXEraserBrust.h"
#include "media/paint/KXMosaicBrush.h"
#include "media/paint/KXPencilBrust.h"

#include <QPainter>
#include <algorithm>

std::shared_ptr<KXBaseBrust> KXBaseBrust::brushWithType(unsigned type)
{
    switch (type) {
    case 0:
        return std::make_shared<KXPencilBrust>();
    case 1:
        return std::make_shared<KXEraserBrust>();
    case 2:
        return std::make_shared<KXMosaicBrush>();
    default:
        return nullptr;
    }
}

void KXBaseBrust::beginAtPoint(const QPointF &point)
{
    // With all three points equal a mere tap has an area too: width 6 at (10, 10) gives the square
    // from 7 to 13.
    m_startPoint = m_currentPoint = m_previousPoint = point;
    m_needsDraw = true;
}

void KXBaseBrust::moveToPoint(const QPointF &point)
{
    // The old position must be saved before the next line overwrites it.
    m_previousPoint = m_currentPoint;
    m_currentPoint = point;
}

void KXBaseBrust::end()
{
    m_needsDraw = false;
}

void KXBaseBrust::configureContext(QPainter *context, QPainterPath &currentPath)
{
    Q_UNUSED(currentPath);
    // A brush without a colour strokes in the context's default colour, black.
    QPen pen(m_lineColor.isValid() ? m_lineColor : QColor(Qt::black));
    pen.setWidthF(m_lineWidth);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    context->setPen(pen);
    context->setBrush(Qt::NoBrush);
    context->setRenderHint(QPainter::Antialiasing, true);
}

void KXBaseBrust::drawInContext(QPainter *context)
{
    // Keeps pen, hints and a kind's composition mode from leaking into later drawing.
    context->save();
    QPainterPath path;
    configureContext(context, path);
    if (!path.isEmpty())
        context->strokePath(path, context->pen());
    context->restore();
}

QRectF KXBaseBrust::redrawRect() const
{
    // A stroke lies centred on its path, so half its width sticks out on each side.
    const double half = m_lineWidth / 2;
    const double left = std::min({m_startPoint.x(), m_previousPoint.x(), m_currentPoint.x()}) - half;
    const double right = std::max({m_startPoint.x(), m_previousPoint.x(), m_currentPoint.x()}) + half;
    const double top = std::min({m_startPoint.y(), m_previousPoint.y(), m_currentPoint.y()}) - half;
    const double bottom = std::max({m_startPoint.y(), m_previousPoint.y(), m_currentPoint.y()}) + half;
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}
