/*
 * Ties button names to the engine's input ids and sends each one through the inherited check,
 * which adds the status given at construction. One object therefore answers for one status only,
 * and asking about another status takes another list. The getters hold no state of their own.
 */
#pragma once
#include "engine/input/gamepad/FeGamepadInputID.h"
#include "engine/input/gamepad/lists/FeBaseGamepadList.h"

namespace feather {

// One Boolean per common button. The triggers ask for their pseudo-buttons, since the trigger ids
// proper name axes.
class FeGamepadButtonList : public FeBaseGamepadList {
public:
    using FeBaseGamepadList::FeBaseGamepadList;
    using ID = FeGamepadInputID;

    // These are engine ids, not the raw numbers that checkRaw takes, so the two must not be mixed.
    bool get_A() const { return check(ID::A); }
    bool get_B() const { return check(ID::B); }
    bool get_X() const { return check(ID::X); }
    bool get_Y() const { return check(ID::Y); }
    bool get_LEFT_SHOULDER() const { return check(ID::LEFT_SHOULDER); }
    bool get_RIGHT_SHOULDER() const { return check(ID::RIGHT_SHOULDER); }
    bool get_BACK() const { return check(ID::BACK); }
    bool get_START() const { return check(ID::START); }
    bool get_LEFT_STICK_CLICK() const { return check(ID::LEFT_STICK_CLICK); }
    bool get_RIGHT_STICK_CLICK() const { return check(ID::RIGHT_STICK_CLICK); }
    bool get_GUIDE() const { return check(ID::GUIDE); }
    // The d-pad ids are separate from the stick direction ids, which have no getters here.
    bool get_DPAD_UP() const { return check(ID::DPAD_UP); }
    bool get_DPAD_DOWN() const { return check(ID::DPAD_DOWN); }
    bool get_DPAD_LEFT() const { return check(ID::DPAD_LEFT); }
    bool get_DPAD_RIGHT() const { return check(ID::DPAD_RIGHT); }
    // Tells only whether the pseudo-button has the status; how far the trigger is pulled comes
    // from FeGamepadAnalogValueList.
    bool get_LEFT_TRIGGER() const { return check(ID::LEFT_TRIGGER_FAKE); }
    bool get_RIGHT_TRIGGER() const { return check(ID::RIGHT_TRIGGER_FAKE); }
    bool get_EXTRA_0() const { return check(ID::EXTRA_0); }
    bool get_EXTRA_1() const { return check(ID::EXTRA_1); }
    bool get_EXTRA_2() const { return check(ID::EXTRA_2); }
    bool get_EXTRA_3() const { return check(ID::EXTRA_3); }
};

} // namespace feather
