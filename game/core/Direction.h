#pragma once
#include <cstdint>

namespace game {

// A way to move or to face on screen.
enum class Direction : std::uint8_t { UP, DOWN, LEFT, RIGHT };

} // namespace game
