/*
 * Adds two focus type names to Event and is constructed just as Event is.
 */
#pragma once
#include "platform/display/Event.h"

namespace platform {

class FocusEvent : public Event {
public:
    static inline const std::string FOCUS_IN = "focusIn";
    static inline const std::string FOCUS_OUT = "focusOut";
    using Event::Event;
};

} // namespace platform
