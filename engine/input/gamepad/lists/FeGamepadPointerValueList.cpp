/*
 * Reads the pointer axes through the pad, with support looked up in the mapping on each call.
 */
#include "engine/input/gamepad/lists/FeGamepadPointerValueList.h"

#include "engine/input/gamepad/FeGamepad.h"

namespace feather {

bool FeGamepadPointerValueList::get_isSupported() const {
    return gamepad->mapping->supportsPointer;
}

double FeGamepadPointerValueList::get_X() const {
    return getAxis(FeGamepadInputID::POINTER_X);
}

double FeGamepadPointerValueList::get_Y() const {
    return getAxis(FeGamepadInputID::POINTER_Y);
}

// Without support the pad is not asked at all, so 0 alone does not prove a centred pointer.
double FeGamepadPointerValueList::getAxis(int id) const {
    return get_isSupported() ? gamepad->getAxis(id) : 0;
}

} // namespace feather
