/*
 * Defines the event for a key going down or up, with its key code and character code.
 */
#pragma once
#include "platform/display/Event.h"

namespace platform {

// keyCode uses the classic display-list codes (letters 65..90, digits 48..57, LEFT 37, ...).
class KeyboardEvent : public Event {
public:
    static inline const std::string KEY_DOWN = "keyDown";
    static inline const std::string KEY_UP = "keyUp";

    KeyboardEvent(std::string type, int keyCode, int charCode = 0)
        : Event(std::move(type)), keyCode(keyCode), charCode(charCode) {}

    int keyCode = 0;
    int charCode = 0;
    // The constructor leaves this and the modifier flags at their defaults; they must be set on
    // the event afterwards.
    int keyLocation = 0;
    bool ctrlKey = false;
    bool altKey = false;
    bool shiftKey = false;
};

} // namespace platform
