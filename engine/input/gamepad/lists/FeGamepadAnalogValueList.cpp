/*
 * Gives names to the common analog inputs and passes each on to the pad. Sticks go by stick id
 * through getXAxis or getYAxis, while triggers and pointer axes have ids of their own and go
 * through getAxis. Nothing is cached or adjusted here.
 */
#include "engine/input/gamepad/lists/FeGamepadAnalogValueList.h"

#include "engine/input/gamepad/FeGamepad.h"

namespace feather {

using ID = FeGamepadInputID;

double FeGamepadAnalogValueList::get_LEFT_STICK_X() const {
    return getXAxis(ID::LEFT_ANALOG_STICK);
}
double FeGamepadAnalogValueList::get_LEFT_STICK_Y() const {
    return getYAxis(ID::LEFT_ANALOG_STICK);
}
double FeGamepadAnalogValueList::get_RIGHT_STICK_X() const {
    return getXAxis(ID::RIGHT_ANALOG_STICK);
}
double FeGamepadAnalogValueList::get_RIGHT_STICK_Y() const {
    return getYAxis(ID::RIGHT_ANALOG_STICK);
}
double FeGamepadAnalogValueList::get_LEFT_TRIGGER() const {
    return getAxis(ID::LEFT_TRIGGER);
}
double FeGamepadAnalogValueList::get_RIGHT_TRIGGER() const {
    return getAxis(ID::RIGHT_TRIGGER);
}
// Unlike FeGamepadPointerValueList, this does not ask first whether the mapping supports a
// pointer.
double FeGamepadAnalogValueList::get_POINTER_X() const {
    return getAxis(ID::POINTER_X);
}
double FeGamepadAnalogValueList::get_POINTER_Y() const {
    return getAxis(ID::POINTER_Y);
}
double FeGamepadAnalogValueList::getAxis(int id) const {
    return gamepad->getAxis(id);
}
double FeGamepadAnalogValueList::getXAxis(int id) const {
    return gamepad->getXAxis(id);
}
double FeGamepadAnalogValueList::getYAxis(int id) const {
    return gamepad->getYAxis(id);
}

} // namespace feather
