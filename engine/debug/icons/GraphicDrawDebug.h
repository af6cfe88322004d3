#pragma once
#include <cstdint>
#include <string>

#include "engine/debug/icons/DebuggerIcon.h"

namespace feather {

// A debugger picture built into the program, 11 by 11: the outline of a cube.
class GraphicDrawDebug : public DebuggerIcon {
public:
    static inline const char* const className = "feather.system.debug._FeDebugger.GraphicDrawDebug";
    // Read on every construction; replace it to make new instances show another built-in picture.
    static inline std::string resourceName =
        "__ASSET__:bitmap_feather_system_debug__FeDebugger_GraphicDrawDebug";

    explicit GraphicDrawDebug(int width = 0, int height = 0, bool transparent = true,
                              uint32_t fillColor = 0xFFFFFFFF)
        : DebuggerIcon({width, height, transparent, fillColor}, resourceName) {}
    explicit GraphicDrawDebug(const DebuggerIconArgs& args) : DebuggerIcon(args, resourceName) {}

    static DebuggerIconClass iconClass() { return DebuggerIconClass::of<GraphicDrawDebug>(className); }
};

} // namespace feather
