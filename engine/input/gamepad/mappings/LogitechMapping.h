#pragma once
#include "engine/input/gamepad/mappings/FeTableMapping.h"

namespace feather {

// The mapping of Logitech pads: its table is in LogitechMapping.cpp.
class LogitechMapping : public FeTableMapping {
public:
    static constexpr int LEFT_ANALOG_STICK_FAKE_X = 20;
    static constexpr int LEFT_ANALOG_STICK_FAKE_Y = 21;
    static constexpr int RIGHT_ANALOG_STICK_FAKE_X = 22;
    static constexpr int RIGHT_ANALOG_STICK_FAKE_Y = 23;

    LogitechMapping();
};

} // namespace feather
