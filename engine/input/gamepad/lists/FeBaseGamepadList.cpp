/*
 * Puts the list's fixed status into each question to the pad, by input id, by raw id or over all
 * buttons.
 */
#include "engine/input/gamepad/lists/FeBaseGamepadList.h"

#include "engine/input/gamepad/FeGamepad.h"

namespace feather {

bool FeBaseGamepadList::check(int id) const {
    return gamepad->checkStatus(id, status);
}

bool FeBaseGamepadList::checkRaw(int rawID) const {
    return gamepad->checkStatusRaw(rawID, status);
}

bool FeBaseGamepadList::get_ANY() const {
    const auto& buttons = gamepad->buttons;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // Slots may be null, and the button's own ID is asked for, not its index.
        if (buttons[i] != nullptr && gamepad->checkStatusRaw(buttons[i]->ID, status)) return true;
    }
    return false;
}

} // namespace feather
