#pragma once
#include "engine/input/gamepad/mappings/FeGamepadMapping.h"

namespace feather {

// The mapping of XInput pads.
class XInputMapping : public FeGamepadMapping {
public:
    static constexpr int LEFT_ANALOG_STICK_FAKE_X = 15;
    static constexpr int LEFT_ANALOG_STICK_FAKE_Y = 16;
    static constexpr int RIGHT_ANALOG_STICK_FAKE_X = 17;
    static constexpr int RIGHT_ANALOG_STICK_FAKE_Y = 18;
    static constexpr int LEFT_TRIGGER_FAKE = 19;
    static constexpr int RIGHT_TRIGGER_FAKE = 20;

    void initValues() override;
    int getID(int rawID) const override;
    int getRawID(int id) const override;
    int axisIndexToRawID(int axisIndex) const override;
};

} // namespace feather
