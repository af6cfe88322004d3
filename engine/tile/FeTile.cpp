#include "engine/tile/FeTile.h"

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
    FeObject::destroy();
}

} // namespace feather
