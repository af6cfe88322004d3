#pragma once
#include <cstdint>
#include <string>

#include "engine/debug/icons/DebuggerIcon.h"

namespace feather {

// A debugger picture built into the program, 10 by 10: four small arrows in the corners, pointing inwards.
class GraphicMinimizeButton : public DebuggerIcon {
public:
    static inline const char* const className = "feather.system.debug.stats._Stats.GraphicMinimizeButton";
    // Read on every construction; replace it to make new instances show another built-in picture.
    static inline std::string resourceName =
        "__ASSET__:bitmap_feather_system_debug_stats__Stats_GraphicMinimizeButton";

    explicit GraphicMinimizeButton(int width = 0, int height = 0, bool transparent = true,
                                   uint32_t fillColor = 0xFFFFFFFF)
        : DebuggerIcon({width, height, transparent, fillColor}, resourceName) {}
    explicit GraphicMinimizeButton(const DebuggerIconArgs& args) : DebuggerIcon(args, resourceName) {}

    static DebuggerIconClass iconClass() { return DebuggerIconClass::of<GraphicMinimizeButton>(className); }
};

} // namespace feather
