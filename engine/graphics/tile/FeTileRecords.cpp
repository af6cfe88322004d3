#include "engine/graphics/tile/FeTileRecords.h"

#include <algorithm>

namespace feather {

void FeTileRecords::grow(size_t count) {
    // Doubling keeps the number of moves in a growing frame small; the first room holds a few hundred
    // quads, enough for most screens without growing at all.
    constexpr size_t kFirstRoom = 4096;
    _values.resize(std::max({_used + count, 2 * _values.size(), kFirstRoom}));
}

} // namespace feather
