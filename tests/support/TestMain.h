#pragma once

namespace vesmar::test {

enum class TestDisplay {
    Offscreen, // no window system: every binary but the journeys
    X11,       // a real X server: $VESMAR_JOURNEY_DISPLAY (set by scripts/test) or $DISPLAY
};

// The shared start of every test binary: the QApplication, Asia/Shanghai time, and for
// each test a fresh sandbox, the test clock and animations off.
int runTests(int argc, char **argv, TestDisplay display);

} // namespace vesmar::test
