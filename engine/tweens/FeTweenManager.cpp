#include "engine/tweens/FeTweenManager.h"

#include <algorithm>

#include "engine/core/FeG.h"
#include "engine/core/SignalFrontEnd.h"
#include "engine/tweens/FeTween.h"

namespace feather {

FeTweenManager::FeTweenManager() {
    set_visible(false);
    if (FeG::signals != nullptr) FeG::signals->stateSwitched->add({this, &FeTweenManager::clear});
}

FeTweenManager::~FeTweenManager() {
    // The signal holds this object only as an observer: it must never outlive the registration.
    if (FeG::signals != nullptr && FeG::signals->stateSwitched != nullptr)
        FeG::signals->stateSwitched->remove({this, &FeTweenManager::clear});
}

void FeTweenManager::update(double elapsed) {
    for (size_t i = 0; i < _tweens.size(); ++i) {
        std::shared_ptr<FeTween> tween = _tweens[i];
        if (tween != nullptr && tween->active && !tween->finished) tween->update(elapsed);
    }
    for (size_t i = _tweens.size(); i-- > 0;) {
        std::shared_ptr<FeTween> tween = _tweens[i];
        if (tween == nullptr || tween->finished) {
            _tweens.erase(_tweens.begin() + static_cast<std::ptrdiff_t>(i));
            if (tween != nullptr) tween->destroy();
        }
    }
}

void FeTweenManager::destroy() {
    clear();
    if (FeG::signals != nullptr && FeG::signals->stateSwitched != nullptr)
        FeG::signals->stateSwitched->remove({this, &FeTweenManager::clear});
    FeBasic::destroy();
}

void FeTweenManager::clear() {
    while (!_tweens.empty()) {
        std::shared_ptr<FeTween> tween = _tweens.front();
        _tweens.erase(_tweens.begin());
        if (tween != nullptr) tween->destroy();
    }
}

void FeTweenManager::add(const std::shared_ptr<FeTween>& Tween) {
    if (Tween != nullptr && std::find(_tweens.begin(), _tweens.end(), Tween) == _tweens.end())
        _tweens.push_back(Tween);
}

void FeTweenManager::remove(const std::shared_ptr<FeTween>& Tween, bool Destroy) {
    auto found = std::find(_tweens.begin(), _tweens.end(), Tween);
    if (found == _tweens.end()) return;
    *found = nullptr;
    if (Destroy && Tween != nullptr) Tween->destroy();
}

} // namespace feather
