/*
 * Describes a PS4 pad as constant data and passes it to the table-driven base class. Button and
 * axis numbers overlap on this pad, so the tables keep the two apart by flag and by separate
 * pseudo-buttons.
 */
#include "engine/input/gamepad/mappings/PS4Mapping.h"

#include "engine/input/gamepad/FeGamepadInputID.h"
#include "engine/input/gamepad/id/PS4ID.h"

namespace feather {

namespace {

using ID = FeGamepadInputID;

// Raw 3 is both Y and LEFT_TRIGGER, and raw 4 both LEFT_SHOULDER and RIGHT_TRIGGER; the trigger
// rows are the ones flagged false. The literals 25 and 26 repeat the trigger constants of
// PS4Mapping and must change along with them.
constexpr FeMappingRow ROWS[] = {{ID::A, 1, true},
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

// Each pair is a trigger's axis, then the pseudo-button that goes with it.
constexpr std::pair<int, int> AXIS_BUTTONS[] = {{PS4ID::L2, PS4Mapping::LEFT_TRIGGER_FAKE},
                                                {PS4ID::R2, PS4Mapping::RIGHT_TRIGGER_FAKE}};

// The stick pseudo-buttons, 21 to 24, sit between the D-pad's 15 to 18 and the triggers' 25 and
// 26.
constexpr FePadTable TABLE{
    .rows = ROWS,
    .leftStick = &PS4ID::LEFT_ANALOG_STICK,
    .rightStick = &PS4ID::RIGHT_ANALOG_STICK,
    .stickAxisButtons =
        std::array<int, 4>{PS4Mapping::LEFT_ANALOG_STICK_FAKE_X, PS4Mapping::LEFT_ANALOG_STICK_FAKE_Y,
                           PS4Mapping::RIGHT_ANALOG_STICK_FAKE_X, PS4Mapping::RIGHT_ANALOG_STICK_FAKE_Y},
    .axisButtons = AXIS_BUTTONS,
};

} // namespace

PS4Mapping::PS4Mapping() : FeTableMapping(TABLE) {}

} // namespace feather
