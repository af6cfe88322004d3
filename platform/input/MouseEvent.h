/*
 * Defines the event for pointer movement, mouse buttons and the wheel, carrying a stage position
 * and a wheel delta.
 */
#pragma once
#include "platform/display/Event.h"

namespace platform {

class MouseEvent : public Event {
public:
    static inline const std::string MOUSE_MOVE = "mouseMove";
    static inline const std::string MOUSE_DOWN = "mouseDown";
    static inline const std::string MOUSE_UP = "mouseUp";
    // The middle and right buttons have types of their own, so a listener tells them apart by type
    // and not by a field.
    static inline const std::string MIDDLE_MOUSE_DOWN = "middleMouseDown";
    static inline const std::string MIDDLE_MOUSE_UP = "middleMouseUp";
    static inline const std::string RIGHT_MOUSE_DOWN = "rightMouseDown";
    static inline const std::string RIGHT_MOUSE_UP = "rightMouseUp";
    static inline const std::string MOUSE_WHEEL = "mouseWheel";
    static inline const std::string MOUSE_LEAVE = "mouseLeave";
    static inline const std::string MOUSE_OVER = "mouseOver";
    static inline const std::string MOUSE_OUT = "mouseOut";

    // The type alone is enough to build an event. buttonDown is not a parameter and stays false
    // until it is set on the event.
    MouseEvent(std::string type, double stageX = 0.0, double stageY = 0.0, int delta = 0)
        : Event(std::move(type)), stageX(stageX), stageY(stageY), delta(delta) {}

    double stageX = 0.0;
    double stageY = 0.0;
    int delta = 0;
    bool buttonDown = false;
};

} // namespace platform
