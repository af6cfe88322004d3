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
    static const char* const assetId;

    static std::shared_ptr<platform::BitmapData>
    create(int Width = 0, int Height = 0, bool Transparent = true, uint32_t FillColor = 0xFFFFFFFFu);
    // A copy of a generated 128 by 8 sheet, so drawing into it never changes the cached asset. Without
    // the asset (a build that did not generate it) the sheet is transparent, still 128 by 8.
    static std::shared_ptr<platform::BitmapData> loadSheet(const char* AssetId);
};

} // namespace feather
