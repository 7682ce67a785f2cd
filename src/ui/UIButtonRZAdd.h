#pragma once

namespace platform {
class Button;
}

// UIButton(RZAdd): the older image placement that also widens the content; codes as
// KXImagePositionType (0 left, 1 right, 2 above, 3 below). Other codes change nothing.
namespace RZAdd {

void setImagePosition(platform::Button *button, long position, double spacing);

} // namespace RZAdd
