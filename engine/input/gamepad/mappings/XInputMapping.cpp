#include "engine/input/gamepad/mappings/XInputMapping.h"

#include "engine/input/gamepad/FeGamepadInputID.h"
#include "engine/input/gamepad/id/XInputID.h"
#include "engine/input/gamepad/mappings/FeMappingTable.h"

namespace feather {

using ID = FeGamepadInputID;

namespace {
constexpr std::initializer_list<FeMappingRow> ROWS = {
        {ID::A, 0, true},
        {ID::B, 1, true},
        {ID::X, 2, true},
        {ID::Y, 3, true},
        {ID::LEFT_SHOULDER, 4, true},
        {ID::RIGHT_SHOULDER, 5, true},
        {ID::BACK, 6, true},
        {ID::START, 7, true},
        {ID::LEFT_STICK_CLICK, 8, true},
        {ID::RIGHT_STICK_CLICK, 9, true},
        {ID::GUIDE, 10, true},
        {ID::DPAD_UP, 11, true},
        {ID::DPAD_DOWN, 12, true},
        {ID::DPAD_LEFT, 13, true},
        {ID::DPAD_RIGHT, 14, true},
        {ID::LEFT_TRIGGER, 2, false},
        {ID::RIGHT_TRIGGER, 5, false},
        {ID::LEFT_TRIGGER_FAKE, 19, false},
        {ID::RIGHT_TRIGGER_FAKE, 20, false}};
} // namespace

void XInputMapping::initValues() {
    leftStick = &XInputID::LEFT_ANALOG_STICK;
    rightStick = &XInputID::RIGHT_ANALOG_STICK;
}

int XInputMapping::getID(int rawID) const {
    int id = FeMappingTable::idFor(ROWS, rawID);
    if (id != -1) return id;
    if (rawID == 19) return ID::LEFT_TRIGGER;
    if (rawID == 20) return ID::RIGHT_TRIGGER;
    return FeMappingTable::stickDirectionID(leftStick, rightStick, rawID);
}

int XInputMapping::getRawID(int id) const {
    if (id >= ID::LEFT_STICK_DIGITAL_UP && id <= ID::RIGHT_STICK_DIGITAL_LEFT)
        return FeMappingTable::stickDirectionRaw(&XInputID::LEFT_ANALOG_STICK, &XInputID::RIGHT_ANALOG_STICK, id);
    return FeMappingTable::rawFor(ROWS, id);
}

int XInputMapping::axisIndexToRawID(int axisIndex) const {
    if (leftStick != nullptr && axisIndex == leftStick->x) return LEFT_ANALOG_STICK_FAKE_X;
    if (leftStick != nullptr && axisIndex == leftStick->y) return LEFT_ANALOG_STICK_FAKE_Y;
    if (rightStick != nullptr && axisIndex == rightStick->x) return RIGHT_ANALOG_STICK_FAKE_X;
    if (rightStick != nullptr && axisIndex == rightStick->y) return RIGHT_ANALOG_STICK_FAKE_Y;
    if (axisIndex == 2) return LEFT_TRIGGER_FAKE;
    if (axisIndex == 5) return RIGHT_TRIGGER_FAKE;
    return axisIndex;
}

} // namespace feather
