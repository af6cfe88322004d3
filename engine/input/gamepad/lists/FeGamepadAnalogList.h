/*
 * Groups one pad's analog values with two state lists that differ only in the status they ask for.
 */
#pragma once
#include "engine/input/FeInputStatus.h"
#include "engine/input/gamepad/lists/FeGamepadAnalogStateList.h"
#include "engine/input/gamepad/lists/FeGamepadAnalogValueList.h"

namespace feather {

class FeGamepadAnalogList {
public:
    FeGamepadAnalogValueList value;
    FeGamepadAnalogStateList justMoved;
    FeGamepadAnalogStateList justReleased;

    // All three lists keep this pointer, so the pad must outlive them.
    explicit FeGamepadAnalogList(FeGamepad* gamepad)
        : value(gamepad), justMoved(FeInputStatus::JUST_PRESSED, gamepad),
          justReleased(FeInputStatus::JUST_RELEASED, gamepad) {}
};

} // namespace feather
