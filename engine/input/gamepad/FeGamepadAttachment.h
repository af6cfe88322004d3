#pragma once

namespace feather {

// What is plugged into a Wii remote; every other pad has NONE.
enum class FeGamepadAttachment {
    WII_NUNCHUCK = 0,
    WII_CLASSIC_CONTROLLER = 1,
    NONE = 2,
};

} // namespace feather
