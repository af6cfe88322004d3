#pragma once

namespace feather {

// INDEPENDENT_AXES cuts each stick axis by itself; CIRCULAR lets both through once the stick's distance
// from the centre passes the dead zone.
enum class FeGamepadDeadZoneMode {
    INDEPENDENT_AXES = 0,
    CIRCULAR = 1,
};

} // namespace feather
