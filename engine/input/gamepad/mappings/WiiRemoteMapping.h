#pragma once
#include "engine/input/gamepad/mappings/FeWiiMapping.h"

namespace feather {

// The mapping of Wii remotes: its tables, one per attachment, are in WiiRemoteMapping.cpp.
class WiiRemoteMapping : public FeWiiMapping {
public:
    static constexpr int LEFT_ANALOG_STICK_FAKE_X = 20;
    static constexpr int LEFT_ANALOG_STICK_FAKE_Y = 21;
    static constexpr int RIGHT_ANALOG_STICK_FAKE_X = 22;
    static constexpr int RIGHT_ANALOG_STICK_FAKE_Y = 23;

    WiiRemoteMapping();
};

} // namespace feather
