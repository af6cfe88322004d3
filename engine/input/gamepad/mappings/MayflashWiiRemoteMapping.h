#pragma once
#include "engine/input/gamepad/mappings/FeWiiMapping.h"

namespace feather {

// The mapping of Wii remotes behind a Mayflash adapter: its tables, one per attachment, are in
// MayflashWiiRemoteMapping.cpp.
class MayflashWiiRemoteMapping : public FeWiiMapping {
public:
    static constexpr int REMOTE_DPAD_X = 16;
    static constexpr int REMOTE_DPAD_Y = 17;
    static constexpr int LEFT_ANALOG_STICK_FAKE_X = 18;
    static constexpr int LEFT_ANALOG_STICK_FAKE_Y = 19;
    static constexpr int RIGHT_ANALOG_STICK_FAKE_X = 20;
    static constexpr int RIGHT_ANALOG_STICK_FAKE_Y = 21;

    MayflashWiiRemoteMapping();
};

} // namespace feather
