/*
 * Defines the event that carries joystick and game-controller input: a type string, the device it
 * concerns, and the number and values that go with it.
 */
#pragma once
#include "platform/display/Event.h"
#include <vector>

namespace platform {

// A pad tells its model code (JoystickModels) in `x` of "deviceAdded".
class JoystickEvent : public Event {
public:
    static inline const std::string AXIS_MOVE = "axisMove";
    static inline const std::string BALL_MOVE = "ballMove";
    static inline const std::string BUTTON_DOWN = "buttonDown";
    static inline const std::string BUTTON_UP = "buttonUp";
    static inline const std::string HAT_MOVE = "hatMove";
    static inline const std::string DEVICE_ADDED = "deviceAdded";
    static inline const std::string DEVICE_REMOVED = "deviceRemoved";

    JoystickEvent(std::string type, int device, int id = 0, double x = 0.0, double y = 0.0)
        : Event(std::move(type)), device(device), id(id), x(x), y(y) {}

    int device = 0;
    int id = 0;
    // The constructor does not take this list, so it stays empty until it is filled in on the
    // finished event.
    std::vector<double> axis;
    double x = 0.0;
    double y = 0.0;
};

} // namespace platform
