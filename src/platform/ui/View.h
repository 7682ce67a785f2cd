#pragma once

#include "platform/ui/ViewMixin.h"

#include <functional>

namespace platform {

// A plain view: a rectangle with the shared look, placing its children in layoutSubviews.
// Views that only need placing, not a class of their own, can set a layout handler.
class View : public ViewMixin<QWidget> {
    Q_OBJECT
public:
    explicit View(QWidget *parent = nullptr);

    void setLayoutHandler(std::function<void(View *)> handler);
    void layoutSubviews() override;

private:
    std::function<void(View *)> m_layoutHandler;
};

} // namespace platform
