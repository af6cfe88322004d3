#pragma once
#include "engine/input/gamepad/mappings/FeTableMapping.h"

namespace feather {

// The mapping of XInput pads, and every pad whose model is not known: its table is in XInputMapping.cpp.
class XInputMapping : public FeTableMapping {
public:
    static constexpr int LEFT_ANALOG_STICK_FAKE_X = 15;
    static constexpr int LEFT_ANALOG_STICK_FAKE_Y = 16;
    static constexpr int RIGHT_ANALOG_STICK_FAKE_X = 17;
    static constexpr int RIGHT_ANALOG_STICK_FAKE_Y = 18;
    static constexpr int LEFT_TRIGGER_FAKE = 19;
    static constexpr int RIGHT_TRIGGER_FAKE = 20;

    XInputMapping();
};

} // namespace feather
