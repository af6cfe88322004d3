/*
 * Carries one event from its dispatcher to the listeners: its type string selects them, and its
 * flags carry their answers back. EventDispatcher and Stage read the flags between calls. A flag
 * once set has no reset, so it stays with the object if it is dispatched again.
 */
#pragma once
#include <string>

namespace platform {

class EventDispatcher;

class Event {
public:
    static inline const std::string ENTER_FRAME = "enterFrame";
    static inline const std::string RESIZE = "resize";
    static inline const std::string ADDED_TO_STAGE = "addedToStage";
    static inline const std::string REMOVED_FROM_STAGE = "removedFromStage";
    static inline const std::string CHANGE = "change";
    static inline const std::string COMPLETE = "complete";
    static inline const std::string UNCAUGHT_ERROR = "uncaughtError";

    explicit Event(std::string type) : type(std::move(type)) {}
    virtual ~Event() = default;

    std::string type;
    // Observers, valid only while the event is being dispatched.
    EventDispatcher* target = nullptr;
    // Rewritten at each object the event reaches, while target keeps the object where delivery
    // began.
    EventDispatcher* currentTarget = nullptr;

    void stopPropagation() { _stopped = true; }
    // Sets both flags because Stage::bubble checks only _stopped before it moves on to the next
    // parent.
    void stopImmediatePropagation() {
        _stopped = true;
        _stoppedImmediate = true;
    }
    void preventDefault() { _defaultPrevented = true; }
    bool isDefaultPrevented() const { return _defaultPrevented; }
    bool propagationStopped() const { return _stopped; }
    bool immediatePropagationStopped() const { return _stoppedImmediate; }

private:
    bool _stopped = false;
    bool _stoppedImmediate = false;
    bool _defaultPrevented = false;
};

} // namespace platform
