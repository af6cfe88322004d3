#pragma once
#include <cstdint>
#include <string>

#include "engine/debug/icons/DebuggerIcon.h"

namespace feather {

// A debugger picture built into the program, 12 by 12: the engine's logo in colour.
class GraphicFeather : public DebuggerIcon {
public:
    static inline const char* const className = "feather.system.debug._FeDebugger.GraphicFeather";
    // Read on every construction; replace it to make new instances show another built-in picture.
    static inline std::string resourceName =
        "__ASSET__:bitmap_feather_system_debug__FeDebugger_GraphicFeather";

    explicit GraphicFeather(int width = 0, int height = 0, bool transparent = true,
                            uint32_t fillColor = 0xFFFFFFFF)
        : DebuggerIcon({width, height, transparent, fillColor}, resourceName) {}
    explicit GraphicFeather(const DebuggerIconArgs& args) : DebuggerIcon(args, resourceName) {}

    static DebuggerIconClass iconClass() { return DebuggerIconClass::of<GraphicFeather>(className); }
};

} // namespace feather
