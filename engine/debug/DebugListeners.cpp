/*
 * Records the type and id of each listener it registers so that all can be taken off the
 * dispatcher again. Entries belong to one dispatcher at a time.
 */
#include "engine/debug/DebugListeners.h"

#include <algorithm>

#include "platform/display/Stage.h"
#include "platform/window/Lib.h"

namespace feather {

void DebugListeners::listen(const std::shared_ptr<platform::EventDispatcher>& target, const std::string& type,
                            platform::EventListener listener) {
    if (!target) return;
    // An expired dispatcher locks to null and so differs too, which clears its stale entries
    // before the new target is stored.
    if (_target.lock() != target) {
        removeAll();
        _target = target;
    }
    _entries.emplace_back(type, target->addEventListener(type, std::move(listener)));
}

void DebugListeners::remove(const std::string& type) {
    auto target = _target.lock();
    std::erase_if(_entries, [&](const auto& entry) {
        if (entry.first != type) return false;
        // If the dispatcher has gone, the entry is still dropped.
        if (target) target->removeEventListener(entry.first, entry.second);
        return true;
    });
}

void DebugListeners::removeAll() {
    if (auto target = _target.lock())
        for (const auto& [type, id] : _entries)
            target->removeEventListener(type, id);
    _entries.clear();
    _target.reset();
}

bool DebugListeners::listening(const std::string& type) const {
    return std::any_of(_entries.begin(), _entries.end(),
                       [&](const auto& entry) { return entry.first == type; });
}

std::shared_ptr<platform::EventDispatcher> DebugListeners::currentStage() {
    std::shared_ptr<platform::Sprite> root = platform::Lib::current();
    platform::Stage* stage = root ? root->get_stage() : nullptr;
    if (stage == nullptr) return nullptr;
    // shared_from_this joins the stage's existing ownership; a new shared pointer made from the
    // raw one would delete the stage a second time.
    return std::static_pointer_cast<platform::EventDispatcher>(stage->shared_from_this());
}

} // namespace feather
