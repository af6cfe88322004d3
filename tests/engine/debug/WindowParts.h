#pragma once
// A debugger window's size and title as it shows them: its body (the second part) is as wide as the
// window, its shadow (the first) starts at the window's height, and its title is the fourth part.
#include <cstdint>
#include <memory>

#include "engine/debug/Window.h"
#include "platform/text/TextField.h"

namespace qvtest {

inline int32_t windowWidth(const feather::Window& window) {
    return static_cast<int32_t>(window.getChildAt(1)->scaleX);
}

inline int32_t windowHeight(const feather::Window& window) {
    return static_cast<int32_t>(window.getChildAt(0)->y);
}

inline std::shared_ptr<platform::TextField> windowTitle(const feather::Window& window) {
    return std::dynamic_pointer_cast<platform::TextField>(window.getChildAt(3));
}

} // namespace qvtest
