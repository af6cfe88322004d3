#pragma once
#include <cstdint>
#include <string>

#include "engine/debug/icons/DebuggerIcon.h"

namespace feather {

// A debugger picture built into the program, 11 by 11: a four-way arrow; the mover tool's button and cursor.
class GraphicMoverTool : public DebuggerIcon {
public:
    static inline const char* const className = "feather.system.debug.interaction.tools.GraphicMoverTool";
    // Read on every construction; replace it to make new instances show another built-in picture.
    static inline std::string resourceName =
        "__ASSET__:bitmap_feather_system_debug_interaction_tools_GraphicMoverTool";

    explicit GraphicMoverTool(int width = 0, int height = 0, bool transparent = true,
                              uint32_t fillColor = 0xFFFFFFFF)
        : DebuggerIcon({width, height, transparent, fillColor}, resourceName) {}
    explicit GraphicMoverTool(const DebuggerIconArgs& args) : DebuggerIcon(args, resourceName) {}

    static DebuggerIconClass iconClass() { return DebuggerIconClass::of<GraphicMoverTool>(className); }
};

} // namespace feather
