/*
 * Describes an MFi pad as constant data, one row per input plus its two sticks, and passes it to
 * the table-driven base class when the mapping is constructed.
 */
#include "engine/input/gamepad/mappings/MFiMapping.h"

#include "engine/input/gamepad/FeGamepadInputID.h"
#include "engine/input/gamepad/id/MFiID.h"

namespace feather {

namespace {

using ID = FeGamepadInputID;

// Both triggers are flagged false here, and each shares its raw id with its FAKE twin: 4 for the
// left pair, 5 for the right. No row flagged true uses 4 or 5.
constexpr FeMappingRow ROWS[] = {{ID::A, 6, true},
                                 {ID::B, 7, true},
                                 {ID::X, 8, true},
                                 {ID::Y, 9, true},
                                 {ID::LEFT_SHOULDER, 15, true},
                                 {ID::RIGHT_SHOULDER, 16, true},
                                 {ID::BACK, 10, true},
                                 {ID::START, 12, true},
                                 {ID::LEFT_STICK_CLICK, 13, true},
                                 {ID::RIGHT_STICK_CLICK, 14, true},
                                 {ID::GUIDE, 11, true},
                                 {ID::DPAD_UP, 17, true},
                                 {ID::DPAD_DOWN, 18, true},
                                 {ID::DPAD_LEFT, 19, true},
                                 {ID::DPAD_RIGHT, 20, true},
                                 {ID::LEFT_TRIGGER, 4, false},
                                 {ID::RIGHT_TRIGGER, 5, false},
                                 {ID::LEFT_TRIGGER_FAKE, 4, false},
                                 {ID::RIGHT_TRIGGER_FAKE, 5, false}};

// No pseudo-buttons are named for the stick axes, so that member keeps the default FePadTable
// gives it.
constexpr FePadTable TABLE{
    .rows = ROWS,
    .leftStick = &MFiID::LEFT_ANALOG_STICK,
    .rightStick = &MFiID::RIGHT_ANALOG_STICK,
};

} // namespace

MFiMapping::MFiMapping() : FeTableMapping(TABLE) {}

} // namespace feather
