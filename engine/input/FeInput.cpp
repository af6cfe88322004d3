/*
 * Moves one input through its four states: press and release react to events, and update settles
 * the two transient states.
 */
#include "engine/input/FeInput.h"

namespace feather {

using namespace FeInputStatus;

void FeInput::press() {
    last = current;
    current = (current == PRESSED || current == JUST_PRESSED) ? PRESSED : JUST_PRESSED;
}

void FeInput::release() {
    last = current;
    current = (current == PRESSED || current == JUST_PRESSED) ? JUST_RELEASED : RELEASED;
}

// A press from rest sets current to 2 and last to 0. The first update only copies 2 into last, so
// that step still reads just pressed; the second finds both at 2 and settles current to 1.
void FeInput::update() {
    if (last == JUST_RELEASED && current == JUST_RELEASED) {
        current = last = RELEASED;
        return;
    }
    // A transient state seen for one step already settles; a fresh event only records `last`.
    if (last == JUST_PRESSED && current == JUST_PRESSED) current = PRESSED;
    last = current;
}

void FeInput::reset() {
    current = RELEASED;
    last = RELEASED;
}

bool FeInput::hasState(int status) const {
    switch (status) {
    case JUST_RELEASED:
        return current == JUST_RELEASED;
    case RELEASED:
        return current == RELEASED || current == JUST_RELEASED;
    case PRESSED:
        return current == PRESSED || current == JUST_PRESSED;
    case JUST_PRESSED:
        return current == JUST_PRESSED;
    default:
        return false;
    }
}

} // namespace feather
