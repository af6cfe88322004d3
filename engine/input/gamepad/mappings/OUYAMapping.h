#pragma once
#include "engine/input/gamepad/mappings/FeTableMapping.h"

namespace feather {

// The mapping of OUYA pads: its table is in OUYAMapping.cpp.
class OUYAMapping : public FeTableMapping {
public:
    static constexpr int LEFT_ANALOG_STICK_FAKE_X = 19;
    static constexpr int LEFT_ANALOG_STICK_FAKE_Y = 20;
    static constexpr int RIGHT_ANALOG_STICK_FAKE_X = 21;
    static constexpr int RIGHT_ANALOG_STICK_FAKE_Y = 22;

    OUYAMapping();
};

} // namespace feather
