#pragma once
#include "engine/input/gamepad/mappings/FeTableMapping.h"

namespace feather {

// The mapping of PS4 pads: its table is in PS4Mapping.cpp.
class PS4Mapping : public FeTableMapping {
public:
    static constexpr int LEFT_ANALOG_STICK_FAKE_X = 21;
    static constexpr int LEFT_ANALOG_STICK_FAKE_Y = 22;
    static constexpr int RIGHT_ANALOG_STICK_FAKE_X = 23;
    static constexpr int RIGHT_ANALOG_STICK_FAKE_Y = 24;
    static constexpr int LEFT_TRIGGER_FAKE = 25;
    static constexpr int RIGHT_TRIGGER_FAKE = 26;

    PS4Mapping();
};

} // namespace feather
