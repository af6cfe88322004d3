#pragma once
#include "platform/display/Event.h"

namespace platform {

// A finger on the window: touchPointID is compact (the lowest free number while the finger is down).
class TouchEvent : public Event {
public:
    static inline const std::string TOUCH_BEGIN = "touchBegin";
    static inline const std::string TOUCH_MOVE = "touchMove";
    static inline const std::string TOUCH_END = "touchEnd";

    TouchEvent(std::string type, int touchPointID, double stageX, double stageY)
        : Event(std::move(type)), touchPointID(touchPointID), stageX(stageX), stageY(stageY) {}

    int touchPointID = 0;
    double stageX = 0.0;
    double stageY = 0.0;
};

// The platform's multi-touch settings.
class Multitouch {
public:
    Multitouch() = delete;
    static inline int maxTouchPoints = 2;
    // "touchPoint": every finger arrives as its own touch point.
    static inline const char* inputMode = "touchPoint";
};

} // namespace platform
