/*
 * Plain values that describe the window to open, with defaults for all but the title; the queries
 * read flags afresh.
 */
#pragma once
#include <cstdint>
#include <string>

namespace platform {

struct WindowSettings {
    int width = 800;
    int height = 600;
    double frameRate = 60.0;
    uint32_t background = 0xFFFFFF; // 0xRRGGBB
    uint32_t flags = 0;             // WindowFlags bits
    std::string title;

    bool fullscreen() const;
    bool resizable() const;
    bool vsync() const;
    bool hardware() const;
};

} // namespace platform
