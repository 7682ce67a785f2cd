#pragma once

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/TableView.h"

// The place picker's list: a pan recogniser added to it works together with its own
// scrolling, so one drag can move both the rows and the panel.
class QVMapGestureTableView : public platform::TableView {
    Q_OBJECT
public:
    using platform::TableView::TableView;

    bool shouldRecognizeSimultaneously(platform::GestureRecognizer *gesture,
                                       platform::GestureRecognizer *other) const
    {
        Q_UNUSED(gesture);
        Q_UNUSED(other);
        return true;
    }
    // Adds a pan that sees every touch the table sees.
    platform::PanGestureRecognizer *addPanGesture(platform::GestureRecognizer::Handler handler)
    {
        auto *pan = new platform::PanGestureRecognizer(this, std::move(handler));
        pan->setRecognizesSimultaneously(shouldRecognizeSimultaneously(pan, nullptr));
        return pan;
    }
};
