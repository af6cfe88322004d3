#pragma once
#include <cstdint>
#include <memory>

namespace platform {
class BitmapData;
}

namespace feather {

// The built-in tile sheet for AUTO auto-tiling: one row of 16 tiles of 8 by 8, tile k for the
// neighbour bits k. Whatever size is asked for, the result is the 128 by 8 sheet.
class GraphicAuto {
public:
    static const char* const resourceName;

    static std::shared_ptr<platform::BitmapData>
    create(int Width = 0, int Height = 0, bool Transparent = true, uint32_t FillColor = 0xFFFFFFFFu);
    // The 128 by 8 sheet of the embedded picture named `ResourceName`, made afresh for each call. Without
    // the picture (a build that did not generate it) the sheet is transparent, still 128 by 8.
    static std::shared_ptr<platform::BitmapData> loadSheet(const char* ResourceName);
};

} // namespace feather
