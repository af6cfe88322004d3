#pragma once
#include <memory>
#include <string>

#include "engine/graphics/FeBitmapClass.h"

namespace platform {
class BitmapData;
} // namespace platform

namespace feather {

// The virtual pad's picture: 399 x 183, whatever size is asked. Each button rectangle holds three looks
// side by side (plain, lighter, pressed in).
class GraphicVirtualInput {
public:
    static inline std::string resourceName = "__ASSET__:bitmap_feather_system_GraphicVirtualInput";

    GraphicVirtualInput() = delete;
    static std::shared_ptr<platform::BitmapData> create(int width = 0, int height = 0,
                                                        bool transparent = true, int fillRGBA = -1);
    // The class as the graphic cache knows it: made with size (0, 0), cached under its dotted name.
    static FeBitmapClass bitmapClass();
};

} // namespace feather
