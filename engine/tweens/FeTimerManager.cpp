#include "engine/tweens/FeTimerManager.h"

#include <algorithm>

#include "engine/core/base/FeG.h"
#include "engine/core/base/SignalFrontEnd.h"
#include "engine/math/FeArrayUtil.h"
#include "engine/tweens/FeTimer.h"

namespace feather {

FeTimerManager::FeTimerManager() {
    set_visible(false);
    if (FeG::signals != nullptr && FeG::signals->stateSwitched != nullptr) {
        FeG::signals->stateSwitched->add({this, &FeTimerManager::clear});
        _listening = true;
    }
}

FeTimerManager::~FeTimerManager() {
    // The signal holds this object only as an observer: it must never outlive the registration.
    stopListening();
}

void FeTimerManager::stopListening() {
    if (_listening && FeG::signals != nullptr && FeG::signals->stateSwitched != nullptr)
        FeG::signals->stateSwitched->detach({this, &FeTimerManager::clear});
    _listening = false;
}

void FeTimerManager::update(double elapsed) {
    // The list keeps its room from frame to frame; a timer's function that updates this manager again
    // finds it taken and starts a list of its own.
    std::vector<std::shared_ptr<FeTimer>> looped = std::move(_looped);
    looped.clear();
    // No more timers loop in one frame than the list holds: that room is taken as soon as the list has
    // grown, not in a later frame where more loop at once than ever.
    if (looped.capacity() < _timers.capacity()) looped.reserve(_timers.capacity());
    std::size_t i = 0;
    while (i < _timers.size()) {
        // Borrowed: a timer's update calls no function, so nothing can drop it from under the walk.
        FeTimer* timer = _timers[i].get();
        if (timer != nullptr && timer->active && !timer->finished && timer->time >= 0) {
            if (timer->boundObjectGone()) {
                // Ends with its object; the last timer, moved into this place, is walked next.
                endWithObject(_timers[i]);
                continue;
            }
            std::int32_t before = timer->_loopsCounter;
            timer->update(elapsed);
            if (timer->_loopsCounter != before) looped.push_back(_timers[i]);
        }
        ++i;
    }
    for (std::size_t k = 0; k < looped.size(); ++k) {
        // A function called before may have destroyed this timer's object.
        if (looped[k]->boundObjectGone())
            endWithObject(looped[k]);
        else
            looped[k]->onLoopFinished();
    }
    looped.clear();
    if (looped.capacity() > _looped.capacity()) _looped = std::move(looped);
}

void FeTimerManager::endWithObject(std::shared_ptr<FeTimer> Timer) {
    Timer->cancel();
    Timer->destroy();
    // A timer that a caller holds but no manager lists any more leaves the list all the same.
    remove(Timer);
}

void FeTimerManager::add(const std::shared_ptr<FeTimer>& Timer) {
    _timers.push_back(Timer);
}

void FeTimerManager::remove(const std::shared_ptr<FeTimer>& Timer) {
    for (std::size_t i = 0; i < _timers.size(); ++i) {
        if (_timers[i] == Timer) {
            _timers[i] = _timers.back();
            _timers.pop_back();
            return;
        }
    }
}

void FeTimerManager::completeAll() {
    std::vector<std::shared_ptr<FeTimer>> collected;
    for (std::size_t i = 0; i < _timers.size(); ++i)
        if (_timers[i] != nullptr && _timers[i]->loops > 0 && _timers[i]->active)
            collected.push_back(_timers[i]);
    for (const std::shared_ptr<FeTimer>& timer : collected) {
        // Only the loops the timer had left when this began: a function that stops or restarts its
        // timer would otherwise keep this loop going for ever.
        std::int64_t budget = std::max<std::int64_t>(timer->get_loopsLeft(), 1);
        while (!timer->finished && timer->active && budget-- > 0) {
            timer->update(timer->time - timer->_timeCounter);
            timer->onLoopFinished();
        }
    }
}

void FeTimerManager::clear() {
    FeArrayUtil::clearArray(_timers);
}

void FeTimerManager::forEach(const std::function<void(const std::shared_ptr<FeTimer>&)>& Function) {
    // A missing function fails as any call of a missing function does (std::bad_function_call).
    for (std::size_t i = 0; i < _timers.size(); ++i)
        Function(_timers[i]);
}

void FeTimerManager::destroy() {
    clear();
    stopListening();
    FeBasic::destroy();
}

} // namespace feather
