#pragma once
#include "engine/input/gamepad/mappings/FeGamepadMapping.h"

namespace feather {

// The mapping of OUYA pads.
class OUYAMapping : public FeGamepadMapping {
public:
    static constexpr int LEFT_ANALOG_STICK_FAKE_X = 19;
    static constexpr int LEFT_ANALOG_STICK_FAKE_Y = 20;
    static constexpr int RIGHT_ANALOG_STICK_FAKE_X = 21;
    static constexpr int RIGHT_ANALOG_STICK_FAKE_Y = 22;

    void initValues() override;
    int getID(int rawID) const override;
    int getRawID(int id) const override;
    int axisIndexToRawID(int axisIndex) const override;
};

} // namespace feather
