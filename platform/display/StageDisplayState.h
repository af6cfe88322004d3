/*
 * Lists the states Stage can hold; it starts in NORMAL.
 */
#pragma once

namespace platform {

enum class StageDisplayState { NORMAL, FULL_SCREEN, FULL_SCREEN_INTERACTIVE };

} // namespace platform
