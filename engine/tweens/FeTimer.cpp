#include "engine/tweens/FeTimer.h"

#include "engine/tweens/FeTimerManager.h"

namespace feather {

std::shared_ptr<FeTimerManager> FeTimer::globalManager;

FeTimer::FeTimer(std::shared_ptr<FeTimerManager> Manager)
    : manager(Manager != nullptr ? Manager : globalManager) {}

std::shared_ptr<FeTimer> FeTimer::start(double Time, Callback OnComplete, int Loops) {
    std::shared_ptr<FeTimer> self = shared_from_this();
    if (std::shared_ptr<FeTimerManager> owner = manager.lock()) owner->add(self);
    active = true;
    finished = false;
    time = Time < 0 ? -Time : Time;
    loops = Loops < 0 ? -Loops : Loops;
    onComplete = std::move(OnComplete);
    _timeCounter = 0;
    _loopsCounter = 0;
    return self;
}

void FeTimer::cancel() {
    finished = true;
    active = false;
    if (std::shared_ptr<FeTimerManager> owner = manager.lock()) owner->remove(shared_from_this());
}

void FeTimer::update(double elapsed) {
    _timeCounter += elapsed;
    while (_timeCounter >= time && active && !finished) {
        _timeCounter -= time;
        _loopsCounter++;
        if (loops > 0 && _loopsCounter >= loops) finished = true;
        if (onComplete) {
            Callback callback = onComplete;
            callback(shared_from_this());
        }
        if (time <= 0) break;
    }
}

void FeTimer::destroy() {
    onComplete = nullptr;
    active = false;
    finished = true;
}

} // namespace feather
