#pragma once

#include <QPointer>
#include <QWidget>

class QMouseEvent;

namespace platform {

// Lets a view hand a touch at a point to whatever lies below it in its window, as a view
// whose hit test answers "none" does. A press that is handed on takes its moves and
// release with it.
class TouchPassThrough {
public:
    // The topmost widget under the global point, the given view and its children left out.
    static QWidget *widgetBelow(QWidget *self, const QPoint &globalPos);
    // True when the event went to the widget below (a press starts that, a move or release
    // follows the press it belongs to).
    bool forward(QWidget *self, QMouseEvent *e, bool passPress);
    bool isForwarding() const { return !m_target.isNull(); }

private:
    QPointer<QWidget> m_target;
};

} // namespace platform
