#include "engine/tweens/FeTimerManager.h"

#include <algorithm>

#include "engine/core/FeG.h"
#include "engine/core/SignalFrontEnd.h"
#include "engine/tweens/FeTimer.h"

namespace feather {

FeTimerManager::FeTimerManager() {
    set_visible(false);
    if (FeG::signals != nullptr) FeG::signals->stateSwitched->add({this, &FeTimerManager::clear});
}

FeTimerManager::~FeTimerManager() {
    // The signal holds this object only as an observer: it must never outlive the registration.
    if (FeG::signals != nullptr && FeG::signals->stateSwitched != nullptr)
        FeG::signals->stateSwitched->remove({this, &FeTimerManager::clear});
}

void FeTimerManager::update(double elapsed) {
    for (size_t i = 0; i < _timers.size(); ++i) {
        std::shared_ptr<FeTimer> timer = _timers[i];
        if (timer != nullptr && timer->active && !timer->finished && timer->time > 0) timer->update(elapsed);
    }
    // Finished timers leave after the walk, so the walk never skips one.
    _timers.erase(
        std::remove_if(_timers.begin(), _timers.end(),
                       [](const std::shared_ptr<FeTimer>& t) { return t == nullptr || t->finished; }),
        _timers.end());
}

void FeTimerManager::destroy() {
    clear();
    if (FeG::signals != nullptr && FeG::signals->stateSwitched != nullptr)
        FeG::signals->stateSwitched->remove({this, &FeTimerManager::clear});
    FeBasic::destroy();
}

void FeTimerManager::clear() {
    _timers.clear();
}

void FeTimerManager::add(const std::shared_ptr<FeTimer>& Timer) {
    if (Timer != nullptr && std::find(_timers.begin(), _timers.end(), Timer) == _timers.end())
        _timers.push_back(Timer);
}

void FeTimerManager::remove(const std::shared_ptr<FeTimer>& Timer) {
    auto found = std::find(_timers.begin(), _timers.end(), Timer);
    if (found != _timers.end()) *found = nullptr;
}

} // namespace feather
