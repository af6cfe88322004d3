/*
 * Describes a Logitech pad as constant data and hands it to the table-driven base class, which
 * does the lookups. The constructor adds no logic of its own, so changing how this pad is read
 * means editing the tables.
 */
#include "engine/input/gamepad/mappings/LogitechMapping.h"

#include "engine/input/gamepad/FeGamepadInputID.h"
#include "engine/input/gamepad/id/LogitechID.h"

namespace feather {

namespace {

using ID = FeGamepadInputID;

// Raw ids 6 and 7 each occur twice, once for a trigger and once for its FAKE id, and only the
// trigger's own row is flagged true. Among the rows flagged true no raw id repeats.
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
                                 {ID::GUIDE, -5, true},
                                 {ID::DPAD_UP, 16, true},
                                 {ID::DPAD_DOWN, 17, true},
                                 {ID::DPAD_LEFT, 18, true},
                                 {ID::DPAD_RIGHT, 19, true},
                                 {ID::LEFT_TRIGGER, 6, true},
                                 {ID::RIGHT_TRIGGER, 7, true},
                                 {ID::LEFT_TRIGGER_FAKE, 6, false},
                                 {ID::RIGHT_TRIGGER_FAKE, 7, false}};

// The pseudo-buttons go in by position: left X, left Y, right X, right Y. All four are plain ints,
// so a swapped pair would still compile. Their numbers, 20 to 23, start just past the D-pad's 16
// to 19 and so meet no raw id in ROWS.
constexpr FePadTable TABLE{
    .rows = ROWS,
    .leftStick = &LogitechID::LEFT_ANALOG_STICK,
    .rightStick = &LogitechID::RIGHT_ANALOG_STICK,
    .stickAxisButtons = std::array<int, 4>{LogitechMapping::LEFT_ANALOG_STICK_FAKE_X,
                                           LogitechMapping::LEFT_ANALOG_STICK_FAKE_Y,
                                           LogitechMapping::RIGHT_ANALOG_STICK_FAKE_X,
                                           LogitechMapping::RIGHT_ANALOG_STICK_FAKE_Y},
};

} // namespace

LogitechMapping::LogitechMapping() : FeTableMapping(TABLE) {}

} // namespace feather
