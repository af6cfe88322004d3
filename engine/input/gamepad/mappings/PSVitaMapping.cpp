/*
 * Describes a PSVita pad as constant data and passes it to the table-driven base class when the
 * mapping is constructed.
 */
#include "engine/input/gamepad/mappings/PSVitaMapping.h"

#include "engine/input/gamepad/FeGamepadInputID.h"
#include "engine/input/gamepad/id/PSVitaID.h"

namespace feather {

namespace {

using ID = FeGamepadInputID;

// These ids have the same raw numbers as in the MFi table, but stick clicks, GUIDE and triggers
// have no rows.
constexpr FeMappingRow ROWS[] = {{ID::A, 6, true},
                                 {ID::B, 7, true},
                                 {ID::X, 8, true},
                                 {ID::Y, 9, true},
                                 {ID::LEFT_SHOULDER, 15, true},
                                 {ID::RIGHT_SHOULDER, 16, true},
                                 {ID::BACK, 10, true},
                                 {ID::START, 12, true},
                                 {ID::DPAD_UP, 17, true},
                                 {ID::DPAD_DOWN, 18, true},
                                 {ID::DPAD_LEFT, 19, true},
                                 {ID::DPAD_RIGHT, 20, true}};

// Unlike the other pad tables here, this one sets both switches itself: axes outside the sticks
// drive no button of their own, and the sticks' Y axes count as flipped.
constexpr FePadTable TABLE{
    .rows = ROWS,
    .leftStick = &PSVitaID::LEFT_ANALOG_STICK,
    .rightStick = &PSVitaID::RIGHT_ANALOG_STICK,
    .otherAxesDriveTheirOwnButton = false,
    .stickYAxesFlipped = true,
};

} // namespace

PSVitaMapping::PSVitaMapping() : FeTableMapping(TABLE) {}

} // namespace feather
