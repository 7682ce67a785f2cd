#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/TouchPassThrough.h"

// A table whose touches above its content (in the room its top inset leaves) reach what
// lies underneath it.
class QVOrderLogisticsTableView : public platform::TableView {
    Q_OBJECT
public:
    using platform::TableView::TableView;

    // This table for a point within its content, nullptr above it (the point in the
    // table's own coordinates).
    QWidget *hitTest(const QPoint &point);

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;

private:
    platform::TouchPassThrough m_passThrough;
};
