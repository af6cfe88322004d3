#pragma once
#include <cstdint>
#include <string>

#include "engine/debug/icons/DebuggerIcon.h"

namespace feather {

// A debugger picture built into the program, 10 by 10: black and white diagonal stripes over the lower-right
// triangle, about 65 % opaque; a window's resize handle.
class GraphicWindowHandle : public DebuggerIcon {
public:
    static inline const char* const className = "feather.system.debug._Window.GraphicWindowHandle";
    // Read on every construction; replace it to make new instances show another built-in picture.
    static inline std::string resourceName =
        "__ASSET__:bitmap_feather_system_debug__Window_GraphicWindowHandle";

    explicit GraphicWindowHandle(int width = 0, int height = 0, bool transparent = true,
                                 uint32_t fillColor = 0xFFFFFFFF)
        : DebuggerIcon({width, height, transparent, fillColor}, resourceName) {}
    explicit GraphicWindowHandle(const DebuggerIconArgs& args) : DebuggerIcon(args, resourceName) {}

    static DebuggerIconClass iconClass() { return DebuggerIconClass::of<GraphicWindowHandle>(className); }
};

} // namespace feather
