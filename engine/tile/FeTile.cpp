/*
 * Sets up one tile record as an immovable object bound to its map, and releases what it holds. The
 * destructor calls destroy() even after the map has, so the steps there must bear repeating.
 */
#include "engine/tile/FeTile.h"

#include "engine/graphics/frames/FeFrame.h"

namespace feather {

FeTile::FeTile(FeBaseTilemap* Tilemap, int32_t Index, double Width, double Height, bool Visible,
               int32_t AllowCollisions)
    : FeObject(0, 0, Width, Height) {
    mapIndex = 0;
    callbackFunction = nullptr;
    set_immovable(true);
    set_moves(false);
    tilemap = Tilemap;
    index = Index;
    set_visible(Visible);
    set_allowCollisions(AllowCollisions);
}

FeTile::~FeTile() {
    FeTile::destroy();
}

void FeTile::destroy() {
    callbackFunction = nullptr;
    tilemap = nullptr;
    frame = nullptr;
    FeObject::destroy();
}

} // namespace feather
