#pragma once

namespace platform {

// The operating system's cursor over the window.
class Mouse {
public:
    Mouse() = delete;
    static void show();
    static void hide();
    // What was asked last; true before anything was asked.
    static bool isShown();
};

} // namespace platform
