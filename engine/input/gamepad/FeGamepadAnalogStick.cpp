/*
 * Renders a stick's axes, direction button ids, threshold and mode as one debug string.
 */
#include "engine/input/gamepad/FeGamepadAnalogStick.h"

#include "engine/math/FeStringUtil.h"
#include "engine/math/LabelValuePair.h"

namespace feather {

std::string FeGamepadAnalogStick::toString() const {
    // The mode's integer value picks the name, so this list must follow the order of the enum's
    // values; a value above 2 would read past its end.
    static const char* modes[] = {"BOTH", "ONLY_DIGITAL", "ONLY_ANALOG"};
    return FeStringUtil::getDebugString({LabelValuePair::weak("x", x), LabelValuePair::weak("y", y),
                                         LabelValuePair::weak("rawUp", rawUp),
                                         LabelValuePair::weak("rawDown", rawDown),
                                         LabelValuePair::weak("rawLeft", rawLeft),
                                         LabelValuePair::weak("rawRight", rawRight),
                                         LabelValuePair::weak("digitalThreshold", digitalThreshold),
                                         LabelValuePair::weak("mode", modes[static_cast<int>(mode)])});
}

} // namespace feather
