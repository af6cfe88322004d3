#pragma once

namespace feather {

// Tile drawing is the only path this build takes; blitting stays selectable by value only.
enum class FeRenderMethod { DRAW_TILES = 0, BLITTING = 1 };

} // namespace feather
