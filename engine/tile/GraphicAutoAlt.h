#pragma once
#include <cstdint>
#include <memory>

namespace platform {
class BitmapData;
}

namespace feather {

// The sheet for ALT auto-tiling: the AUTO sheet with inner-corner pieces as tiles 1, 2, 4 and 8.
class GraphicAutoAlt {
public:
    static const char* const resourceName;

    static std::shared_ptr<platform::BitmapData>
    create(int Width = 0, int Height = 0, bool Transparent = true, uint32_t FillColor = 0xFFFFFFFFu);
};

} // namespace feather
