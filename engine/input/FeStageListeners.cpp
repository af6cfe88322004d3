/*
 * Remembers each listener's type and id together with the stage that issued it, so that all can be
 * taken off again.
 */
#include "engine/input/FeStageListeners.h"

#include "engine/core/base/FeG.h"
#include "platform/display/Stage.h"

namespace feather {

void FeStageListeners::listen(const std::string& type, platform::EventListener listener) {
    platform::Stage* stage = FeG::get_stage();
    if (stage == nullptr) return;
    auto shared = std::static_pointer_cast<platform::Stage>(stage->shared_from_this());
    // Ids mean something only to the stage that issued them, so a change of stage drops the old
    // entries first.
    if (_stage.lock() != shared) {
        removeAll();
        _stage = shared;
    }
    _entries.emplace_back(type, shared->addEventListener(type, std::move(listener)));
}

void FeStageListeners::removeAll() {
    if (auto stage = _stage.lock()) {
        for (const auto& [type, id] : _entries)
            stage->removeEventListener(type, id);
    }
    _entries.clear();
    _stage.reset();
}

} // namespace feather
