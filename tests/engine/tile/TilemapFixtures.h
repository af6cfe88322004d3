#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/FeGraphic.h"
#include "engine/tile/FeTilemap.h"
#include "platform/drawing/BitmapData.h"

namespace tiletest {

// A sheet of `count` square tiles of `size` pixels in one row.
inline std::shared_ptr<feather::FeGraphic> sheet(int count, int size = 16) {
    return std::make_shared<feather::FeGraphic>("sheet" + std::to_string(count) + "x" + std::to_string(size),
                                                std::make_shared<platform::BitmapData>(count * size, size));
}

// A map of square 16-pixel tiles from rows of indices, with `tiles` tile objects (index 0 drawn and
// colliding from index 1 on, as the loaders default).
inline std::shared_ptr<feather::FeTilemap> mapOf(const std::vector<std::vector<int32_t>>& rows, int tiles = 4,
                                                 int size = 16) {
    auto map = std::make_shared<feather::FeTilemap>();
    map->loadMapFrom2DArray(rows, sheet(tiles, size), size, size);
    return map;
}

} // namespace tiletest
