#pragma once

namespace feather {

// How a camera chases its target; the order is the values' indices.
enum class FeCameraFollowStyle { LOCKON, PLATFORMER, TOPDOWN, TOPDOWN_TIGHT, SCREEN_BY_SCREEN, NO_DEAD_ZONE };

} // namespace feather
