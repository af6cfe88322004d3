#include "engine/input/gamepad/mappings/PS4Mapping.h"

#include "engine/input/gamepad/FeGamepadInputID.h"
#include "engine/input/gamepad/id/PS4ID.h"
#include "engine/input/gamepad/mappings/FeMappingTable.h"

namespace feather {

using ID = FeGamepadInputID;

namespace {
constexpr std::initializer_list<FeMappingRow> ROWS = {
        {ID::A, 1, true},
        {ID::B, 2, true},
        {ID::X, 0, true},
        {ID::Y, 3, true},
        {ID::LEFT_SHOULDER, 4, true},
        {ID::RIGHT_SHOULDER, 5, true},
        {ID::BACK, 8, true},
        {ID::START, 9, true},
        {ID::LEFT_STICK_CLICK, 10, true},
        {ID::RIGHT_STICK_CLICK, 11, true},
        {ID::GUIDE, 12, true},
        {ID::DPAD_UP, 18, true},
        {ID::DPAD_DOWN, 17, true},
        {ID::DPAD_LEFT, 15, true},
        {ID::DPAD_RIGHT, 16, true},
        {ID::LEFT_TRIGGER, 3, false},
        {ID::RIGHT_TRIGGER, 4, false},
        {ID::LEFT_TRIGGER_FAKE, 25, false},
        {ID::RIGHT_TRIGGER_FAKE, 26, false}};
} // namespace

void PS4Mapping::initValues() {
    leftStick = &PS4ID::LEFT_ANALOG_STICK;
    rightStick = &PS4ID::RIGHT_ANALOG_STICK;
}

int PS4Mapping::getID(int rawID) const {
    int id = FeMappingTable::idFor(ROWS, rawID);
    if (id != -1) return id;
    return FeMappingTable::stickDirectionID(leftStick, rightStick, rawID);
}

int PS4Mapping::getRawID(int id) const {
    if (id >= ID::LEFT_STICK_DIGITAL_UP && id <= ID::RIGHT_STICK_DIGITAL_LEFT)
        return FeMappingTable::stickDirectionRaw(&PS4ID::LEFT_ANALOG_STICK, &PS4ID::RIGHT_ANALOG_STICK, id);
    return FeMappingTable::rawFor(ROWS, id);
}

int PS4Mapping::axisIndexToRawID(int axisIndex) const {
    if (leftStick != nullptr && axisIndex == leftStick->x) return LEFT_ANALOG_STICK_FAKE_X;
    if (leftStick != nullptr && axisIndex == leftStick->y) return LEFT_ANALOG_STICK_FAKE_Y;
    if (rightStick != nullptr && axisIndex == rightStick->x) return RIGHT_ANALOG_STICK_FAKE_X;
    if (rightStick != nullptr && axisIndex == rightStick->y) return RIGHT_ANALOG_STICK_FAKE_Y;
    if (axisIndex == 3) return LEFT_TRIGGER_FAKE;
    if (axisIndex == 4) return RIGHT_TRIGGER_FAKE;
    return axisIndex;
}

} // namespace feather
