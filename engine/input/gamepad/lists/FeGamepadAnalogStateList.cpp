/*
 * Tells whether a stick's axes have the list's status. The mapping turns a stick id into a stick
 * and each of its axis indices into the raw id of a pseudo-button, and the pad is then asked about
 * that button. Nothing is stored between calls, so a change of mapping or attachment shows in the
 * next answer.
 */
#include "engine/input/gamepad/lists/FeGamepadAnalogStateList.h"

#include "engine/input/gamepad/FeGamepad.h"

namespace feather {

using ID = FeGamepadInputID;
using namespace FeInputStatus;

bool FeGamepadAnalogStateList::get_LEFT_STICK() const {
    return checkXY(ID::LEFT_ANALOG_STICK);
}
bool FeGamepadAnalogStateList::get_LEFT_STICK_X() const {
    return checkX(ID::LEFT_ANALOG_STICK);
}
bool FeGamepadAnalogStateList::get_LEFT_STICK_Y() const {
    return checkY(ID::LEFT_ANALOG_STICK);
}
bool FeGamepadAnalogStateList::get_RIGHT_STICK() const {
    return checkXY(ID::RIGHT_ANALOG_STICK);
}
bool FeGamepadAnalogStateList::get_RIGHT_STICK_X() const {
    return checkX(ID::RIGHT_ANALOG_STICK);
}
bool FeGamepadAnalogStateList::get_RIGHT_STICK_Y() const {
    return checkY(ID::RIGHT_ANALOG_STICK);
}

bool FeGamepadAnalogStateList::checkXY(int id) const {
    const auto* stick = gamepad->mapping->getAnalogStick(id);
    // The mapping may have no such stick, as with a right stick that was never set; that counts as
    // not having the status.
    if (stick == nullptr) return false;
    const int rawX = gamepad->mapping->axisIndexToRawID(stick->x);
    const int rawY = gamepad->mapping->axisIndexToRawID(stick->y);
    const bool xHas = gamepad->checkStatusRaw(rawX, status);
    const bool yHas = gamepad->checkStatusRaw(rawY, status);
    if (xHas && yHas) return true;
    // One axis is enough only if the other is at rest. If x is JUST_PRESSED while y has been held
    // for a while, the stick had already moved, so the answer is false.
    if (xHas) return gamepad->checkStatusRaw(rawY, RELEASED) || gamepad->checkStatusRaw(rawY, JUST_RELEASED);
    if (yHas) return gamepad->checkStatusRaw(rawX, RELEASED) || gamepad->checkStatusRaw(rawX, JUST_RELEASED);
    return false;
}

bool FeGamepadAnalogStateList::checkX(int id) const {
    const auto* stick = gamepad->mapping->getAnalogStick(id);
    return stick != nullptr && gamepad->checkStatusRaw(gamepad->mapping->axisIndexToRawID(stick->x), status);
}

bool FeGamepadAnalogStateList::checkY(int id) const {
    const auto* stick = gamepad->mapping->getAnalogStick(id);
    return stick != nullptr && gamepad->checkStatusRaw(gamepad->mapping->axisIndexToRawID(stick->y), status);
}

// Takes an axis index, not a raw id, and uses the status passed in instead of the list's own.
bool FeGamepadAnalogStateList::checkRaw(int axisIndex, int givenStatus) const {
    return gamepad->checkStatusRaw(gamepad->mapping->axisIndexToRawID(axisIndex), givenStatus);
}

} // namespace feather
