/*
 * Lets touches and wheel turns above the table's content go past it; hitTest() draws the line and
 * the press decides for a touch.
 */
#include "venues/list/QVOrderLogisticsTableView.h"

#include <QMouseEvent>
#include <QWheelEvent>

QWidget *QVOrderLogisticsTableView::hitTest(const QPoint &point)
{
    // Bounds coordinates: the content offset is the bounds' origin.
    if (point.y() + contentOffset().y() < 0)
        return nullptr;
    return this;
}

void QVOrderLogisticsTableView::mousePressEvent(QMouseEvent *e)
{
    if (m_passThrough.forward(this, e, hitTest(e->position().toPoint()) == nullptr))
        return;
    platform::TableView::mousePressEvent(e);
}

void QVOrderLogisticsTableView::mouseMoveEvent(QMouseEvent *e)
{
    if (m_passThrough.forward(this, e, false))
        return;
    platform::TableView::mouseMoveEvent(e);
}

void QVOrderLogisticsTableView::mouseReleaseEvent(QMouseEvent *e)
{
    if (m_passThrough.forward(this, e, false))
        return;
    platform::TableView::mouseReleaseEvent(e);
}

void QVOrderLogisticsTableView::wheelEvent(QWheelEvent *e)
{
    if (hitTest(e->position().toPoint()) == nullptr) {
        // Qt offers an ignored wheel event to the parent widget.
        e->ignore();
        return;
    }
    platform::TableView::wheelEvent(e);
}
