/*
 * Describes an XInput pad as constant data and passes it to the table-driven base class. The
 * triggers take the most care: each has an axis number, a pseudo-button number and a second id for
 * that pseudo-button, spread over three tables that must agree.
 */
#include "engine/input/gamepad/mappings/XInputMapping.h"

#include "engine/input/gamepad/FeGamepadInputID.h"
#include "engine/input/gamepad/id/XInputID.h"

namespace feather {

namespace {

using ID = FeGamepadInputID;

// Raw 2 is both X and LEFT_TRIGGER, and raw 5 both RIGHT_SHOULDER and RIGHT_TRIGGER; only the
// button rows are flagged true. The literals 19 and 20 equal the trigger constants of
// XInputMapping and must follow them if those move.
constexpr FeMappingRow ROWS[] = {{ID::A, 0, true},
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

// The trigger pseudo-buttons name their triggers.
constexpr FeMappingRow ID_ONLY_ROWS[] = {{ID::LEFT_TRIGGER, XInputMapping::LEFT_TRIGGER_FAKE, false},
                                         {ID::RIGHT_TRIGGER, XInputMapping::RIGHT_TRIGGER_FAKE, false}};

// Ties each trigger's axis to its pseudo-button. Raw 19 then leads back to LEFT_TRIGGER through
// ID_ONLY_ROWS, although LEFT_TRIGGER itself has raw id 2 in ROWS.
constexpr std::pair<int, int> AXIS_BUTTONS[] = {{XInputID::LEFT_TRIGGER, XInputMapping::LEFT_TRIGGER_FAKE},
                                                {XInputID::RIGHT_TRIGGER, XInputMapping::RIGHT_TRIGGER_FAKE}};

// The pseudo-buttons follow the real buttons without a gap: ROWS ends its buttons at 14, the
// sticks take 15 to 18 and the triggers 19 and 20. A new button numbered 15 would collide.
constexpr FePadTable TABLE{
    .rows = ROWS,
    .idOnlyRows = ID_ONLY_ROWS,
    .leftStick = &XInputID::LEFT_ANALOG_STICK,
    .rightStick = &XInputID::RIGHT_ANALOG_STICK,
    .stickAxisButtons =
        std::array<int, 4>{XInputMapping::LEFT_ANALOG_STICK_FAKE_X, XInputMapping::LEFT_ANALOG_STICK_FAKE_Y,
                           XInputMapping::RIGHT_ANALOG_STICK_FAKE_X,
                           XInputMapping::RIGHT_ANALOG_STICK_FAKE_Y},
    .axisButtons = AXIS_BUTTONS,
};

} // namespace

XInputMapping::XInputMapping() : FeTableMapping(TABLE) {}

} // namespace feather
