#include "engine/input/FeStageListeners.h"

#include "platform/Lib.h"
#include "platform/Sprite.h"
#include "platform/Stage.h"

namespace feather {

void FeStageListeners::listen(const std::string& type, platform::EventListener listener) {
    // The stage as FeG.stage gives it; FeG's operations stand above the input layer.
    auto root = platform::Lib::current();
    platform::Stage* stage = root ? root->get_stage() : nullptr;
    if (stage == nullptr) return;
    auto shared = std::static_pointer_cast<platform::Stage>(stage->shared_from_this());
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
