/*
 * Reports a tile side held in a file-local variable, initially 16.
 */
namespace feather {

static int Tile = 16;

int Tilemap::side() const {
    return Tile;
}

} // namespace feather
