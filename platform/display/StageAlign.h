/*
 * Lists nine positions, three across by three down; Stage starts at TOP_LEFT.
 */
#pragma once

namespace platform {

enum class StageAlign { TOP_LEFT, TOP, TOP_RIGHT, LEFT, CENTER, RIGHT, BOTTOM_LEFT, BOTTOM, BOTTOM_RIGHT };

} // namespace platform
