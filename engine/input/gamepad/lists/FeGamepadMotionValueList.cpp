/*
 * Reads the tilt axes through the pad, with support decided by the pad's current mapping.
 */
#include "engine/input/gamepad/lists/FeGamepadMotionValueList.h"

#include "engine/input/gamepad/FeGamepad.h"

namespace feather {

bool FeGamepadMotionValueList::get_isSupported() const {
    return gamepad->mapping->supportsMotion;
}

double FeGamepadMotionValueList::get_TILT_PITCH() const {
    return getAxis(FeGamepadInputID::TILT_PITCH);
}

double FeGamepadMotionValueList::get_TILT_ROLL() const {
    return getAxis(FeGamepadInputID::TILT_ROLL);
}

// A result of 0 can be a real reading or a lack of support; get_isSupported tells which.
double FeGamepadMotionValueList::getAxis(int id) const {
    return get_isSupported() ? gamepad->getAxis(id) : 0;
}

} // namespace feather
