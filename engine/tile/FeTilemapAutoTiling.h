#pragma once
#include <cstdint>
#include <string>

namespace feather {

// How a load rewrites filled cells from their neighbours: not at all, to one of 16 edge tiles, or to
// those and the inner-corner tiles.
enum class FeTilemapAutoTiling : int32_t { OFF = 0, AUTO = 1, ALT = 2 };

inline std::string toString(FeTilemapAutoTiling value) {
    switch (value) {
    case FeTilemapAutoTiling::AUTO:
        return "FeTilemapAutoTiling.AUTO";
    case FeTilemapAutoTiling::ALT:
        return "FeTilemapAutoTiling.ALT";
    default:
        return "FeTilemapAutoTiling.OFF";
    }
}

} // namespace feather
