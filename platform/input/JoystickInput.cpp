#include "platform/input/JoystickInput.h"

#include "platform/input/JoystickModels.h"
#include "platform/window/Application.h"

#include <algorithm>
#include <array>
#include <vector>

namespace platform {

JoystickInput::~JoystickInput() {
    for (auto& [instance, pad] : _controllers)
        SDL_GameControllerClose(pad);
    for (auto& [instance, stick] : _joysticks)
        SDL_JoystickClose(stick);
}

int JoystickInput::connectedCount() {
    if (SDL_WasInit(SDL_INIT_JOYSTICK) == 0) return 0;
    return std::max(0, SDL_NumJoysticks());
}

void JoystickInput::addController(int deviceIndex) {
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) return;
    SDL_JoystickID instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    if (_slots.has(instance)) {
        SDL_GameControllerClose(pad); // opened twice: SDL counts references
        return;
    }
    _controllers[instance] = pad;
    _app.injectJoystickDevice(true, _slots.add(instance), GameControllerLayout::MODEL_CODE);
}

void JoystickInput::addJoystick(int deviceIndex) {
    // Controllers arrive through their own added event.
    if (SDL_IsGameController(deviceIndex)) return;
    SDL_Joystick* stick = SDL_JoystickOpen(deviceIndex);
    if (!stick) return;
    SDL_JoystickID instance = SDL_JoystickInstanceID(stick);
    if (_slots.has(instance)) {
        SDL_JoystickClose(stick);
        return;
    }
    _joysticks[instance] = stick;
    const char* name = SDL_JoystickName(stick);
    const int code = JoystickModels::codeFor(name ? name : "", SDL_JoystickGetVendor(stick),
                                             SDL_JoystickGetProduct(stick));
    const int device = _slots.add(instance);
    _app.injectJoystickDevice(true, device, code);
    // The engine takes a new pad for one of six axes at rest until it hears otherwise; a plain joystick
    // tells its own axes at once, so that no axis it lacks stands in for one of its buttons.
    if (SDL_JoystickNumAxes(stick) > 0) _app.injectJoystickAxis(device, axesOf(stick));
}

std::vector<double> JoystickInput::axesOf(SDL_Joystick* stick) {
    const int count = std::max(0, SDL_JoystickNumAxes(stick));
    std::vector<double> axes(static_cast<size_t>(count));
    for (int a = 0; a < count; ++a)
        axes[static_cast<size_t>(a)] = std::clamp(SDL_JoystickGetAxis(stick, a) / 32767.0, -1.0, 1.0);
    return axes;
}

void JoystickInput::remove(SDL_JoystickID instance) {
    if (auto it = _controllers.find(instance); it != _controllers.end()) {
        SDL_GameControllerClose(it->second);
        _controllers.erase(it);
    }
    if (auto it = _joysticks.find(instance); it != _joysticks.end()) {
        SDL_JoystickClose(it->second);
        _joysticks.erase(it);
    }
    int device = _slots.remove(instance);
    if (device >= 0) _app.injectJoystickDevice(false, device);
}

bool JoystickInput::handle(const SDL_Event& ev) {
    switch (ev.type) {
    case SDL_CONTROLLERDEVICEADDED:
        // `which` is a device index here; every later event names the instance. Pads present at
        // start-up arrive as added events in index order, so they fill the slots in order.
        addController(ev.cdevice.which);
        return true;
    case SDL_JOYDEVICEADDED:
        addJoystick(ev.jdevice.which);
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_JOYDEVICEREMOVED:
        // Both arrive for a controller; the second finds nothing left to remove.
        remove(ev.type == SDL_JOYDEVICEREMOVED ? ev.jdevice.which : ev.cdevice.which);
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        int device = _controllers.count(ev.cbutton.which) ? _slots.deviceOf(ev.cbutton.which) : -1;
        int raw = GameControllerLayout::buttonFromSdl(ev.cbutton.button);
        if (device >= 0 && raw >= 0)
            _app.injectJoystickButton(ev.type == SDL_CONTROLLERBUTTONDOWN, device, raw);
        return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
        auto it = _controllers.find(ev.caxis.which);
        int device = _slots.deviceOf(ev.caxis.which);
        if (it == _controllers.end() || device < 0) return true;
        std::array<int16_t, 6> raw{};
        for (int a = 0; a < 6; ++a)
            raw[static_cast<size_t>(a)] =
                SDL_GameControllerGetAxis(it->second, static_cast<SDL_GameControllerAxis>(a));
        // A fresh array per event: the engine rescales it in place and keeps it.
        _app.injectJoystickAxis(device, GameControllerLayout::axesFromSdl(raw));
        return true;
    }
    // The joystick events of a controller's own joystick arrive too; only plain joysticks take them.
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        if (_joysticks.count(ev.jbutton.which))
            _app.injectJoystickButton(ev.type == SDL_JOYBUTTONDOWN, _slots.deviceOf(ev.jbutton.which),
                                      ev.jbutton.button);
        return true;
    case SDL_JOYAXISMOTION: {
        auto it = _joysticks.find(ev.jaxis.which);
        if (it == _joysticks.end()) return true;
        // A fresh array per event: the engine rescales it in place and keeps it.
        _app.injectJoystickAxis(_slots.deviceOf(ev.jaxis.which), axesOf(it->second));
        return true;
    }
    case SDL_JOYHATMOTION: {
        // The engine keeps one hat per pad: the first, which is the D-pad on every pad that has one.
        if (!_joysticks.count(ev.jhat.which) || ev.jhat.hat != 0) return true;
        const Uint8 v = ev.jhat.value;
        const int x = (v & SDL_HAT_LEFT) ? -1 : (v & SDL_HAT_RIGHT) ? 1 : 0;
        const int y = (v & SDL_HAT_UP) ? -1 : (v & SDL_HAT_DOWN) ? 1 : 0;
        _app.injectJoystickHat(_slots.deviceOf(ev.jhat.which), x, y);
        return true;
    }
    case SDL_JOYBALLMOTION: {
        if (!_joysticks.count(ev.jball.which)) return true;
        _app.injectJoystickBall(_slots.deviceOf(ev.jball.which), ev.jball.ball, ev.jball.xrel, ev.jball.yrel);
        return true;
    }
    case SDL_CONTROLLERDEVICEREMAPPED:
    case SDL_JOYBATTERYUPDATED:
        return true;
    default:
        return false;
    }
}

} // namespace platform
