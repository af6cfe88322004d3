/*
 * Resolves the two whole-stick ids to the sticks now set, giving null for other ids or an unset
 * stick.
 */
#include "engine/input/gamepad/mappings/FeGamepadMapping.h"

#include "engine/input/gamepad/FeGamepadInputID.h"

namespace feather {

const FeGamepadAnalogStick* FeGamepadMapping::getAnalogStick(int id) const {
    if (id == FeGamepadInputID::LEFT_ANALOG_STICK) return leftStick;
    if (id == FeGamepadInputID::RIGHT_ANALOG_STICK) return rightStick;
    return nullptr;
}

} // namespace feather
