#pragma once
#include "platform/display/Event.h"
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

using EventListener = std::function<void(Event&)>;
// Identifies one registration; 0 is never handed out.
using ListenerId = std::uint64_t;

// Listeners may add or remove listeners while an event is being dispatched: removed ones are not
// called afterwards, added ones wait for the next dispatch.
class EventDispatcher {
public:
    virtual ~EventDispatcher() = default;

    ListenerId addEventListener(const std::string& type, EventListener listener, int priority = 0);
    void removeEventListener(const std::string& type, ListenerId id);
    void removeAllEventListeners();
    // Room for `count` listeners, so that adding that many builds nothing (a removal keeps the room).
    void reserveListeners(std::size_t count) { _listeners.reserve(count); }
    bool hasEventListener(const std::string& type) const;
    // Returns false when a listener prevented the event's default.
    bool dispatchEvent(Event& event);

private:
    struct Entry {
        std::string type;
        EventListener listener;
        ListenerId id;
        int priority;
    };
    void insert(Entry entry);
    std::vector<Entry> _listeners;
    std::vector<Entry> _pending; // added while dispatching
    int _dispatchDepth = 0;
    bool _needsCompaction = false;
};

} // namespace platform
