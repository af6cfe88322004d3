#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/FeGraphic.h"
#include "engine/objects/FeObject.h"
#include "engine/tile/FeBaseTilemap.h"
#include "engine/tile/FeTile.h"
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

// How many tile objects the map holds: one per frame of its graphic and one per index below the first.
inline int32_t tileObjectCount(const feather::FeBaseTilemap& map) {
    int32_t count = 0;
    while (map.tileObjectFor(count) != nullptr)
        ++count;
    return count;
}

// The first tile index drawn, and the first that collides, as the tile objects show them.
inline int32_t firstDrawnIndex(const feather::FeBaseTilemap& map) {
    int32_t index = 0;
    while (map.tileObjectFor(index) != nullptr && !map.tileObjectFor(index)->visible)
        ++index;
    return index;
}
inline int32_t firstCollidingIndex(const feather::FeBaseTilemap& map) {
    int32_t index = 0;
    while (map.tileObjectFor(index) != nullptr &&
           map.tileObjectFor(index)->allowCollisions == feather::FeObject::NONE)
        ++index;
    return index;
}

} // namespace tiletest
