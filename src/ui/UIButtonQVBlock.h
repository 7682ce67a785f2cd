#pragma once

#include <functional>

namespace platform {
class Button;
}

// UIButton(QVBlock): a callback for control events instead of a target and action. One
// callback per button; a later call replaces it (the events of earlier calls stay wired
// to the one callback).
namespace QVBlock {

enum ControlEvents : unsigned {
    ControlEventTouchDown = 1u << 0,
    ControlEventTouchUpInside = 1u << 6,
    ControlEventTouchUpOutside = 1u << 7,
    ControlEventValueChanged = 1u << 12,
};

using ButtonEventsBlock = std::function<void(platform::Button *)>;

void qv_addEventHandler(platform::Button *button, ButtonEventsBlock block, unsigned controlEvents);
// Runs the stored callback with the button, when one is set.
void qv_blcokButtonClicked(platform::Button *button);
ButtonEventsBlock qv_buttonEventsBlock(const platform::Button *button);
void setQv_buttonEventsBlock(platform::Button *button, ButtonEventsBlock block);

} // namespace QVBlock
