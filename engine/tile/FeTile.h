#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/base/FeBasicClass.h"
#include "engine/objects/FeObject.h"

namespace feather {

class FeBaseTilemap;
class FeFrame;

// What a map knows about one tile index: its collision sides, whether it is drawn and an optional
// callback for objects touching it. One object serves every cell of that index, so its position and
// size are scratch values that each overlap query rewrites for the cell it is testing.
class FeTile : public FeObject {
public:
    // (tile object, other object); the result of a tile callback is never used.
    using Callback = std::function<void(const std::shared_ptr<FeObject>&, const std::shared_ptr<FeObject>&)>;

    FeTile(FeBaseTilemap* Tilemap, int32_t Index, double Width, double Height, bool Visible,
           int32_t AllowCollisions);
    ~FeTile() override;

    Callback callbackFunction;
    // When set, the callback runs only for instances of this class (subclasses included).
    FeBasicClass filter;
    // The owning map; an observer that the map's destroy (and this tile's) clears.
    FeBaseTilemap* tilemap = nullptr;
    int32_t index = 0;
    // The cell of the most recent overlap that ran the callback, written just before the call.
    int32_t mapIndex = 0;
    // The frame that draws this tile index; set by the drawable map.
    std::shared_ptr<FeFrame> frame;

    void destroy() override;
};

} // namespace feather
