/*
 * Describes an OUYA pad as constant data and passes it to the table-driven base class when the
 * mapping is constructed.
 */
#include "engine/input/gamepad/mappings/OUYAMapping.h"

#include "engine/input/gamepad/FeGamepadInputID.h"
#include "engine/input/gamepad/id/OUYAID.h"

namespace feather {

namespace {

using ID = FeGamepadInputID;

// Both triggers are rows flagged true, 8 and 9, with no FAKE rows beside them. There is no row for
// BACK or START either. The D-pad's numbers are out of the usual order: left 13, right 14, down
// 15, up 16.
constexpr FeMappingRow ROWS[] = {{ID::A, 0, true},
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

// The order is left X, left Y, right X, right Y. These numbers, 19 to 22, lie above the highest
// raw id in ROWS, 16.
constexpr FePadTable TABLE{
    .rows = ROWS,
    .leftStick = &OUYAID::LEFT_ANALOG_STICK,
    .rightStick = &OUYAID::RIGHT_ANALOG_STICK,
    .stickAxisButtons =
        std::array<int, 4>{OUYAMapping::LEFT_ANALOG_STICK_FAKE_X, OUYAMapping::LEFT_ANALOG_STICK_FAKE_Y,
                           OUYAMapping::RIGHT_ANALOG_STICK_FAKE_X, OUYAMapping::RIGHT_ANALOG_STICK_FAKE_Y},
};

} // namespace

OUYAMapping::OUYAMapping() : FeTableMapping(TABLE) {}

} // namespace feather
