#pragma once

// The screen's bottom edge as the pay and booking pages lay out against it.
namespace SafeArea {

// A phone whose window has a bottom safe-area inset.
bool hasHomeIndicator();

} // namespace SafeArea
