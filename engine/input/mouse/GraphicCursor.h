#pragma once
#include <memory>
#include <string>

namespace platform {
class BitmapData;
} // namespace platform

namespace feather {

// The engine's default cursor: a 24 x 32 arrow whose tip is the top-left corner, whatever size is asked.
class GraphicCursor {
public:
    static inline std::string resourceName = "__ASSET__:bitmap_feather_input_mouse__FeMouse_GraphicCursor";

    GraphicCursor() = delete;
    static std::shared_ptr<platform::BitmapData> create(int width = 0, int height = 0, bool transparent = true,
                                                        int fillRGBA = -1);
};

} // namespace feather
