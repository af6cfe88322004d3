#pragma once
#include <cstdint>

namespace feather {

class FeTilesheet {
public:
    // Counts rendered tile batches; the game object zeroes it before every draw.
    static inline int32_t _DRAWCALLS = 0;
};

} // namespace feather
