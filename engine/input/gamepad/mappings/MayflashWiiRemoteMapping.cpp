/*
 * Describes a Wii remote behind a Mayflash adapter as three sets of rows, one for each attachment,
 * and gives them to the base class in a single table. The same raw number can mean different
 * inputs as the attachment changes, so a row makes sense only within its own set. Raw 4, for
 * instance, is BACK with nothing attached or with the nunchuk, but LEFT_TRIGGER with the classic
 * controller.
 */
#include "engine/input/gamepad/mappings/MayflashWiiRemoteMapping.h"

#include "engine/input/gamepad/FeGamepadInputID.h"
#include "engine/input/gamepad/id/MayflashWiiRemoteID.h"

namespace feather {

namespace {

using ID = FeGamepadInputID;

// The D-pad's raw ids, 22 to 25, lie past the pseudo-buttons 16 to 21 that
// MayflashWiiRemoteMapping declares, so the two ranges stay apart.
constexpr FeMappingRow REMOTE_ROWS[] = {
    {ID::A, 2, true},          {ID::B, 3, true},          {ID::X, 0, true},          {ID::Y, 1, true},
    {ID::BACK, 4, true},       {ID::START, 5, true},      {ID::GUIDE, 11, true},     {ID::DPAD_UP, 22, true},
    {ID::DPAD_DOWN, 23, true}, {ID::DPAD_LEFT, 24, true}, {ID::DPAD_RIGHT, 25, true}};

// The pointer rows reuse raw 2 and 3, which are also A and B, and are flagged false where the
// button rows are flagged true. The D-pad's numbers run down, up, left, right from 12, so DPAD_UP
// is 13 and not 12.
constexpr FeMappingRow NUNCHUK_ROWS[] = {{ID::A, 2, true},
                                         {ID::B, 3, true},
                                         {ID::X, 0, true},
                                         {ID::Y, 1, true},
                                         {ID::LEFT_SHOULDER, 7, true},
                                         {ID::BACK, 4, true},
                                         {ID::START, 5, true},
                                         {ID::GUIDE, 11, true},
                                         {ID::DPAD_UP, 13, true},
                                         {ID::DPAD_DOWN, 12, true},
                                         {ID::DPAD_LEFT, 14, true},
                                         {ID::DPAD_RIGHT, 15, true},
                                         {ID::LEFT_TRIGGER, 6, true},
                                         {ID::POINTER_X, 2, false},
                                         {ID::POINTER_Y, 3, false}};

// BACK and START move to 8 and 9 here because 4 and 5 are the triggers. The two EXTRA ids have no
// button behind them and carry -1, the number FeWiiTable uses for none.
constexpr FeMappingRow CLASSIC_ROWS[] = {{ID::A, 2, true},
                                         {ID::B, 3, true},
                                         {ID::X, 0, true},
                                         {ID::Y, 1, true},
                                         {ID::LEFT_SHOULDER, 6, true},
                                         {ID::RIGHT_SHOULDER, 7, true},
                                         {ID::BACK, 8, true},
                                         {ID::START, 9, true},
                                         {ID::GUIDE, 11, true},
                                         {ID::DPAD_UP, 13, true},
                                         {ID::DPAD_DOWN, 12, true},
                                         {ID::DPAD_LEFT, 14, true},
                                         {ID::DPAD_RIGHT, 15, true},
                                         {ID::LEFT_TRIGGER, 4, true},
                                         {ID::RIGHT_TRIGGER, 5, true},
                                         {ID::EXTRA_0, -1, false},
                                         {ID::EXTRA_1, -1, false}};

// With the nunchuk, Z stands in for the left trigger's axis; with the classic controller, L and R stand
// in for the triggers' axes.
constexpr FeMappingRow NUNCHUK_FAKE_AXES[] = {{ID::LEFT_TRIGGER, MayflashWiiRemoteID::NUNCHUK_Z, false}};
constexpr FeMappingRow CLASSIC_FAKE_AXES[] = {
    {ID::LEFT_TRIGGER, MayflashWiiRemoteID::LEFT_TRIGGER_FAKE, false},
    {ID::RIGHT_TRIGGER, MayflashWiiRemoteID::RIGHT_TRIGGER_FAKE, false}};

// The base class keeps a reference to this table, not a copy, so it has to outlive every mapping;
// at namespace scope it does. The motion axes, null axis and flipped axis are not named and keep
// their defaults of empty and -1.
constexpr FeWiiTable TABLE{
    .remoteRows = REMOTE_ROWS,
    .nunchukRows = NUNCHUK_ROWS,
    .classicRows = CLASSIC_ROWS,
    .remoteDpad = &MayflashWiiRemoteID::REMOTE_DPAD,
    .leftStick = &MayflashWiiRemoteID::LEFT_ANALOG_STICK,
    .rightStick = &MayflashWiiRemoteID::RIGHT_ANALOG_STICK,
    .remoteDpadX = MayflashWiiRemoteMapping::REMOTE_DPAD_X,
    .remoteDpadY = MayflashWiiRemoteMapping::REMOTE_DPAD_Y,
    .leftStickFakeX = MayflashWiiRemoteMapping::LEFT_ANALOG_STICK_FAKE_X,
    .leftStickFakeY = MayflashWiiRemoteMapping::LEFT_ANALOG_STICK_FAKE_Y,
    .rightStickFakeX = MayflashWiiRemoteMapping::RIGHT_ANALOG_STICK_FAKE_X,
    .rightStickFakeY = MayflashWiiRemoteMapping::RIGHT_ANALOG_STICK_FAKE_Y,
    .nunchukFakeAxes = NUNCHUK_FAKE_AXES,
    .classicFakeAxes = CLASSIC_FAKE_AXES,
    .supportsPointer = true,
};

} // namespace

MayflashWiiRemoteMapping::MayflashWiiRemoteMapping() : FeWiiMapping(TABLE) {}

} // namespace feather
