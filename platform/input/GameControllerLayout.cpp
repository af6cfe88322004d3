/*
 * Converts SDL's game-controller buttons and axis values into one fixed raw layout, and hands out
 * small device ids for SDL's instance ids. The two conversions keep no state. The id methods share
 * one map from instance id to device id, in which no device id stands twice, because a new one is
 * stored only after a search has found it free.
 */
#include "platform/input/GameControllerLayout.h"

#include <SDL.h>
#include <algorithm>

namespace platform {

int GameControllerLayout::buttonFromSdl(int sdlButton) {
    switch (sdlButton) {
    case SDL_CONTROLLER_BUTTON_A:
        return 0;
    case SDL_CONTROLLER_BUTTON_B:
        return 1;
    case SDL_CONTROLLER_BUTTON_X:
        return 2;
    case SDL_CONTROLLER_BUTTON_Y:
        return 3;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return 4;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return 5;
    case SDL_CONTROLLER_BUTTON_BACK:
        return 6;
    case SDL_CONTROLLER_BUTTON_START:
        return 7;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
        return 8;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
        return 9;
    case SDL_CONTROLLER_BUTTON_GUIDE:
        return 10;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return 11;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return 12;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return 13;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return 14;
    default:
        return -1;
    }
}

std::vector<double> GameControllerLayout::axesFromSdl(const std::array<int16_t, 6>& a) {
    // The negative side reaches one step further than the positive: -32768 / 32767.0 lies just
    // below -1, and the clamp brings it back to -1.
    auto stick = [](int16_t v) { return std::clamp(v / 32767.0, -1.0, 1.0); };
    // SDL gives triggers 0..32767; the engine rescales every non-stick axis from -1..1 itself.
    auto trigger = [](int16_t v) { return std::clamp(v / 32767.0, 0.0, 1.0) * 2.0 - 1.0; };
    // SDL numbers both sticks before the triggers, so the order changes here: the left trigger
    // moves up to index 2 and the right stick follows at 3 and 4.
    return {stick(a[SDL_CONTROLLER_AXIS_LEFTX]),         stick(a[SDL_CONTROLLER_AXIS_LEFTY]),
            trigger(a[SDL_CONTROLLER_AXIS_TRIGGERLEFT]), stick(a[SDL_CONTROLLER_AXIS_RIGHTX]),
            stick(a[SDL_CONTROLLER_AXIS_RIGHTY]),        trigger(a[SDL_CONTROLLER_AXIS_TRIGGERRIGHT])};
}

int ControllerSlots::add(int32_t instanceID) {
    int known = deviceOf(instanceID);
    if (known >= 0) return known;
    auto taken = [this](int device) {
        for (const auto& entry : _devices)
            if (entry.second == device) return true;
        return false;
    };
    // With ids 0 and 2 in use the search stops at 1; with 0 and 1 in use it stops at 2.
    int device = 0;
    while (taken(device))
        ++device;
    _devices[instanceID] = device;
    return device;
}

int ControllerSlots::remove(int32_t instanceID) {
    auto it = _devices.find(instanceID);
    if (it == _devices.end()) return -1;
    // Read before the erase, which makes the iterator invalid.
    int device = it->second;
    _devices.erase(it);
    return device;
}

int ControllerSlots::deviceOf(int32_t instanceID) const {
    auto it = _devices.find(instanceID);
    return it == _devices.end() ? -1 : it->second;
}

} // namespace platform
