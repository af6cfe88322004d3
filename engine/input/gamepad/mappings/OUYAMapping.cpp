#include "engine/input/gamepad/mappings/OUYAMapping.h"

#include "engine/input/gamepad/FeGamepadInputID.h"
#include "engine/input/gamepad/id/OUYAID.h"
#include "engine/input/gamepad/mappings/FeMappingTable.h"

namespace feather {

using ID = FeGamepadInputID;

namespace {
constexpr std::initializer_list<FeMappingRow> ROWS = {
        {ID::A, 0, true},
        {ID::B, 1, true},
        {ID::X, 3, true},
        {ID::Y, 4, true},
        {ID::LEFT_SHOULDER, 6, true},
        {ID::RIGHT_SHOULDER, 7, true},
        {ID::LEFT_STICK_CLICK, 10, true},
        {ID::RIGHT_STICK_CLICK, 11, true},
        {ID::GUIDE, 2, true},
        {ID::DPAD_UP, 16, true},
        {ID::DPAD_DOWN, 15, true},
        {ID::DPAD_LEFT, 13, true},
        {ID::DPAD_RIGHT, 14, true},
        {ID::LEFT_TRIGGER, 8, true},
        {ID::RIGHT_TRIGGER, 9, true}};
} // namespace

void OUYAMapping::initValues() {
    leftStick = &OUYAID::LEFT_ANALOG_STICK;
    rightStick = &OUYAID::RIGHT_ANALOG_STICK;
}

int OUYAMapping::getID(int rawID) const {
    int id = FeMappingTable::idFor(ROWS, rawID);
    if (id != -1) return id;
    return FeMappingTable::stickDirectionID(leftStick, rightStick, rawID);
}

int OUYAMapping::getRawID(int id) const {
    if (id >= ID::LEFT_STICK_DIGITAL_UP && id <= ID::RIGHT_STICK_DIGITAL_LEFT)
        return FeMappingTable::stickDirectionRaw(&OUYAID::LEFT_ANALOG_STICK, &OUYAID::RIGHT_ANALOG_STICK, id);
    return FeMappingTable::rawFor(ROWS, id);
}

int OUYAMapping::axisIndexToRawID(int axisIndex) const {
    if (leftStick != nullptr && axisIndex == leftStick->x) return LEFT_ANALOG_STICK_FAKE_X;
    if (leftStick != nullptr && axisIndex == leftStick->y) return LEFT_ANALOG_STICK_FAKE_Y;
    if (rightStick != nullptr && axisIndex == rightStick->x) return RIGHT_ANALOG_STICK_FAKE_X;
    if (rightStick != nullptr && axisIndex == rightStick->y) return RIGHT_ANALOG_STICK_FAKE_Y;
    return axisIndex;
}

} // namespace feather
