/*
 * Keeps listeners in one priority-ordered list and walks it by index for each event. While a walk
 * runs, the list neither grows nor shrinks: additions wait in _pending and removals only set an
 * entry's id to 0. The end of the outermost dispatch erases the marked entries, then merges the
 * pending ones. Stopping plain propagation has no effect here; the walk up the parents, where it
 * counts, is Stage::bubble's.
 */
#include "platform/display/EventDispatcher.h"
#include <algorithm>

namespace platform {

namespace {
// One counter serves all dispatchers, so an id is not repeated between them; starting at 1 leaves
// 0 free to mark removed entries.
ListenerId nextListenerId = 1;
}

void EventDispatcher::insert(Entry entry) {
    // Higher priority first; equal priorities keep the order of addition.
    auto at = std::find_if(_listeners.begin(), _listeners.end(),
                           [&](const Entry& e) { return e.priority < entry.priority; });
    // With priorities 5, 0, 0, a new 5 goes to index 1 and a new 0 to the end.
    _listeners.insert(at, std::move(entry));
}

ListenerId EventDispatcher::addEventListener(const std::string& type, EventListener listener, int priority) {
    ListenerId id = nextListenerId++;
    Entry entry{type, std::move(listener), id, priority};
    if (_dispatchDepth > 0)
        _pending.push_back(std::move(entry)); // the running walk must not see its indices move
    else
        insert(std::move(entry));
    return id;
}

void EventDispatcher::removeEventListener(const std::string& type, ListenerId id) {
    // Entries already marked carry id 0, so a caller passing 0 must match nothing.
    auto matches = [&](const Entry& e) { return e.id == id && e.type == type && id != 0; };
    if (std::erase_if(_pending, matches) > 0) return;
    auto it = std::find_if(_listeners.begin(), _listeners.end(), matches);
    if (it == _listeners.end()) return;
    if (_dispatchDepth > 0) {
        // The listener may be running right now: only mark it, and drop it once the walk ends.
        it->id = 0;
        _needsCompaction = true;
    } else {
        _listeners.erase(it);
    }
}

void EventDispatcher::removeAllEventListeners() {
    _pending.clear();
    if (_dispatchDepth > 0) {
        for (auto& e : _listeners)
            e.id = 0;
        _needsCompaction = true;
    } else {
        _listeners.clear();
    }
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
    auto live = [&](const Entry& e) { return e.id != 0 && e.type == type; };
    return std::any_of(_listeners.begin(), _listeners.end(), live) ||
           std::any_of(_pending.begin(), _pending.end(), live);
}

bool EventDispatcher::dispatchEvent(Event& event) {
    // A target set beforehand by Stage::bubble is kept, so a parent's listener still sees where
    // the event started.
    if (!event.target) event.target = this;
    event.currentTarget = this;
    ++_dispatchDepth;
    struct Leave {
        EventDispatcher& d;
        ~Leave() {
            // A nested dispatch on this object leaves the list alone, since the outer walk still
            // holds an index into it. As a destructor, this also runs when a listener throws.
            if (--d._dispatchDepth > 0) return;
            if (d._needsCompaction) {
                std::erase_if(d._listeners, [](const Entry& e) { return e.id == 0; });
                d._needsCompaction = false;
            }
            for (auto& e : d._pending)
                d.insert(std::move(e));
            d._pending.clear();
        }
    } leave{*this};
    for (size_t i = 0; i < _listeners.size(); ++i) {
        if (_listeners[i].id == 0 || _listeners[i].type != event.type) continue;
        _listeners[i].listener(event);
        if (event.immediatePropagationStopped()) break;
    }
    return !event.isDefaultPrevented();
}

} // namespace platform
