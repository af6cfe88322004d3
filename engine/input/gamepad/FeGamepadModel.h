#pragma once

namespace feather {

// The controller model; it decides which mapping translates a pad's inputs.
enum class FeGamepadModel {
    LOGITECH = 0,
    OUYA = 1,
    PS4 = 2,
    PSVITA = 3,
    XINPUT = 4,
    MAYFLASH_WII_REMOTE = 5,
    WII_REMOTE = 6,
    MFI = 7,
    UNKNOWN = 8,
};

} // namespace feather
