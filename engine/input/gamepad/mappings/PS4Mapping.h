#pragma once
#include "engine/input/gamepad/mappings/FeGamepadMapping.h"

namespace feather {

// The mapping of PS4 pads.
class PS4Mapping : public FeGamepadMapping {
public:
    static constexpr int LEFT_ANALOG_STICK_FAKE_X = 21;
    static constexpr int LEFT_ANALOG_STICK_FAKE_Y = 22;
    static constexpr int RIGHT_ANALOG_STICK_FAKE_X = 23;
    static constexpr int RIGHT_ANALOG_STICK_FAKE_Y = 24;
    static constexpr int LEFT_TRIGGER_FAKE = 25;
    static constexpr int RIGHT_TRIGGER_FAKE = 26;

    void initValues() override;
    int getID(int rawID) const override;
    int getRawID(int id) const override;
    int axisIndexToRawID(int axisIndex) const override;
};

} // namespace feather
