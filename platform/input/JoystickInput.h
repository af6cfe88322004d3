#pragma once
// Internal to the platform: includes SDL.
#include "platform/input/GameControllerLayout.h"
#include <SDL.h>
#include <map>
#include <vector>

namespace platform {

class Application;

// Every pad SDL reports, turned into the stage's joystick events. A pad that SDL's controller database
// knows is opened as a game controller and reported in the database's layout (model code 0); any other
// is opened as a plain joystick, its model code told from its name and USB numbers (JoystickModels),
// and its buttons, axes and first hat passed on as SDL numbers them. Both kinds share one numbering of
// device ids.
class JoystickInput {
public:
    explicit JoystickInput(Application& app) : _app(app) {}
    ~JoystickInput();
    JoystickInput(const JoystickInput&) = delete;
    JoystickInput& operator=(const JoystickInput&) = delete;

    // Handles a device, button, axis or hat event of a joystick or game controller; false for any other.
    bool handle(const SDL_Event& event);
    // Pads connected right now, whether or not their "added" events have been handled yet.
    static int connectedCount();

private:
    void addController(int deviceIndex);
    void addJoystick(int deviceIndex);
    void remove(SDL_JoystickID instance);
    // Every axis of the joystick, -1 to 1.
    static std::vector<double> axesOf(SDL_Joystick* stick);

    Application& _app;
    std::map<SDL_JoystickID, SDL_GameController*> _controllers;
    std::map<SDL_JoystickID, SDL_Joystick*> _joysticks;
    ControllerSlots _slots;
};

} // namespace platform
