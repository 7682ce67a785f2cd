#pragma once

namespace platform {

// One switch for every animation; tests turn it off so animated paths finish at once
// (their completions still run, in order).
class Animations {
public:
    static bool enabled();
    static void setEnabled(bool on);
};

} // namespace platform
