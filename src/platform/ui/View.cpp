/*
 * Lets a handler place a view's children; setting one requests a layout, and without one
 * layoutSubviews does nothing.
 */
#include "platform/ui/View.h"

namespace platform {

View::View(QWidget *parent) : ViewMixin<QWidget>(parent) {}

void View::setLayoutHandler(std::function<void(View *)> handler)
{
    m_layoutHandler = std::move(handler);
    setNeedsLayout();
}

void View::layoutSubviews()
{
    if (m_layoutHandler)
        m_layoutHandler(this);
}

} // namespace platform
