/*
 * Flags combine with bitwise or and are tested with a mask.
 */
#pragma once
#include <cstdint>

namespace platform {

// Bit values of the window flags handed to Lib::create.
struct WindowFlags {
    static constexpr uint32_t FULLSCREEN = 0x001;
    static constexpr uint32_t BORDERLESS = 0x002;
    static constexpr uint32_t RESIZABLE = 0x004;
    static constexpr uint32_t HARDWARE = 0x008;
    static constexpr uint32_t VSYNC = 0x010;
    static constexpr uint32_t HW_AA = 0x020;
    // Two bits, 0x040 and HW_AA's 0x020: a nonzero test against HW_AA matches this too, so telling
    // them apart takes comparing the masked value.
    static constexpr uint32_t HW_AA_HIRES = 0x060;
    static constexpr uint32_t ALLOW_SHADERS = 0x080;
    static constexpr uint32_t REQUIRE_SHADERS = 0x100;
    static constexpr uint32_t DEPTH_BUFFER = 0x200;
    static constexpr uint32_t STENCIL_BUFFER = 0x400;
};

} // namespace platform
