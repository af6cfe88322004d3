#pragma once
#include <cstdint>

namespace feather {

// When path finding may step diagonally. Plain integers: any value other than these three behaves as
// OPEN_TARGET.
struct DiagonalMoves {
    static constexpr int32_t NO_DIAGONALS = 0;
    static constexpr int32_t OPEN_TARGET = 1;
    static constexpr int32_t OPEN_CORNERS = 2;
};

} // namespace feather
