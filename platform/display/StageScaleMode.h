/*
 * Lists the values for Stage's scaleMode, which starts at NO_SCALE.
 */
#pragma once

namespace platform {

enum class StageScaleMode { SHOW_ALL, EXACT_FIT, NO_BORDER, NO_SCALE };

} // namespace platform
