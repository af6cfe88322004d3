/*
 * Describes a Wii remote as three sets of rows, one for each attachment, along with the axes that
 * carry motion, and gives them to the base class in a single table. Raw numbers are reassigned
 * whenever the attachment changes: raw 0 is X with nothing attached, A with the nunchuk and B with
 * the classic controller.
 */
#include "engine/input/gamepad/mappings/WiiRemoteMapping.h"

#include "engine/input/gamepad/FeGamepadInputID.h"
#include "engine/input/gamepad/id/WiiRemoteID.h"

namespace feather {

namespace {

using ID = FeGamepadInputID;

// The tilt rows share raw 2 and 3 with A and B and are flagged false, so among the rows flagged
// true each raw id still occurs once.
constexpr FeMappingRow REMOTE_ROWS[] = {
    {ID::A, 2, true},          {ID::B, 3, true},           {ID::X, 0, true},
    {ID::Y, 1, true},          {ID::BACK, 5, true},        {ID::START, 4, true},
    {ID::GUIDE, 6, true},      {ID::DPAD_UP, 14, true},    {ID::DPAD_DOWN, 15, true},
    {ID::DPAD_LEFT, 16, true}, {ID::DPAD_RIGHT, 17, true}, {ID::TILT_PITCH, 2, false},
    {ID::TILT_ROLL, 3, false}};

// Tilt is the other way round from the bare remote: pitch is 3 and roll is 2 here, against 2 and 3
// there. Both numbers also belong to buttons, 2 to LEFT_SHOULDER and 3 to LEFT_TRIGGER.
constexpr FeMappingRow NUNCHUK_ROWS[] = {{ID::A, 0, true},
                                         {ID::B, 1, true},
                                         {ID::X, 4, true},
                                         {ID::Y, 5, true},
                                         {ID::LEFT_SHOULDER, 2, true},
                                         {ID::BACK, 7, true},
                                         {ID::START, 6, true},
                                         {ID::GUIDE, 8, true},
                                         {ID::DPAD_UP, 29, true},
                                         {ID::DPAD_DOWN, 28, true},
                                         {ID::DPAD_LEFT, 30, true},
                                         {ID::DPAD_RIGHT, 31, true},
                                         {ID::LEFT_TRIGGER, 3, true},
                                         {ID::TILT_PITCH, 3, false},
                                         {ID::TILT_ROLL, 2, false}};

// The D-pad takes 24 to 27 here, 28 to 31 with the nunchuk and 14 to 17 on the bare remote. None
// of these meets the stick pseudo-buttons, 20 to 23.
constexpr FeMappingRow CLASSIC_ROWS[] = {{ID::A, 1, true},
                                         {ID::B, 0, true},
                                         {ID::X, 2, true},
                                         {ID::Y, 3, true},
                                         {ID::LEFT_SHOULDER, 6, true},
                                         {ID::RIGHT_SHOULDER, 7, true},
                                         {ID::BACK, 9, true},
                                         {ID::START, 8, true},
                                         {ID::GUIDE, 10, true},
                                         {ID::DPAD_UP, 25, true},
                                         {ID::DPAD_DOWN, 24, true},
                                         {ID::DPAD_LEFT, 26, true},
                                         {ID::DPAD_RIGHT, 27, true},
                                         {ID::LEFT_TRIGGER, 4, true},
                                         {ID::RIGHT_TRIGGER, 5, true},
                                         {ID::EXTRA_0, 11, true},
                                         {ID::EXTRA_1, 12, true}};

// Motion axes are listed per attachment because the tilt moves to other axes with the nunchuk;
// FeWiiTable has no such list for the classic controller.
constexpr int REMOTE_MOTION_AXES[] = {WiiRemoteID::REMOTE_TILT_PITCH, WiiRemoteID::REMOTE_TILT_ROLL};
constexpr int NUNCHUK_MOTION_AXES[] = {WiiRemoteID::NUNCHUK_TILT_PITCH, WiiRemoteID::NUNCHUK_TILT_ROLL};

// With the nunchuk, Z stands in for the left trigger's axis.
constexpr FeMappingRow NUNCHUK_FAKE_AXES[] = {{ID::LEFT_TRIGGER, WiiRemoteID::NUNCHUK_Z, false}};

// The base class keeps a reference, so this table must live as long as any mapping does. One axis
// fills two roles: it drives no button unless the classic controller is attached, and its values
// are negated whatever is attached. Since classicFakeAxes is not named, no button stands in for an
// axis with that controller.
constexpr FeWiiTable TABLE{
    .remoteRows = REMOTE_ROWS,
    .nunchukRows = NUNCHUK_ROWS,
    .classicRows = CLASSIC_ROWS,
    .remoteDpad = &WiiRemoteID::REMOTE_DPAD,
    .leftStick = &WiiRemoteID::LEFT_ANALOG_STICK,
    .rightStick = &WiiRemoteID::RIGHT_ANALOG_STICK,
    .remoteDpadX = WiiRemoteID::REMOTE_DPAD_X,
    .remoteDpadY = WiiRemoteID::REMOTE_DPAD_Y,
    .leftStickFakeX = WiiRemoteMapping::LEFT_ANALOG_STICK_FAKE_X,
    .leftStickFakeY = WiiRemoteMapping::LEFT_ANALOG_STICK_FAKE_Y,
    .rightStickFakeX = WiiRemoteMapping::RIGHT_ANALOG_STICK_FAKE_X,
    .rightStickFakeY = WiiRemoteMapping::RIGHT_ANALOG_STICK_FAKE_Y,
    .nullAxis = WiiRemoteID::REMOTE_NULL_AXIS,
    .remoteMotionAxes = REMOTE_MOTION_AXES,
    .nunchukMotionAxes = NUNCHUK_MOTION_AXES,
    .flippedAxis = WiiRemoteID::REMOTE_NULL_AXIS,
    .nunchukFakeAxes = NUNCHUK_FAKE_AXES,
    .supportsMotion = true,
};

} // namespace

WiiRemoteMapping::WiiRemoteMapping() : FeWiiMapping(TABLE) {}

} // namespace feather
