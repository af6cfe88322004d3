#pragma once
#include "engine/input/gamepad/mappings/FeGamepadMapping.h"

namespace feather {

// The mapping of Logitech pads.
class LogitechMapping : public FeGamepadMapping {
public:
    static constexpr int LEFT_ANALOG_STICK_FAKE_X = 20;
    static constexpr int LEFT_ANALOG_STICK_FAKE_Y = 21;
    static constexpr int RIGHT_ANALOG_STICK_FAKE_X = 22;
    static constexpr int RIGHT_ANALOG_STICK_FAKE_Y = 23;

    void initValues() override;
    int getID(int rawID) const override;
    int getRawID(int id) const override;
    int axisIndexToRawID(int axisIndex) const override;
};

} // namespace feather
