#include "engine/tweens/FeTimer.h"

#include <cstdlib>

#include "engine/core/base/FeBasic.h"
#include "engine/core/base/FeStatics.h"
#include "engine/tweens/FeTimerManager.h"

namespace feather {

std::shared_ptr<FeTimerManager> FeTimer::globalManager;
// Timers made for one game would otherwise run on into the next boot of the same process.
const FeStatics::Entry timerManagerReset{FeStatics::Stage::Shared, [] { FeTimer::globalManager.reset(); }};

namespace {
std::int32_t absLoops(std::int32_t loops) {
    // The most negative count has no positive twin; it stands for the largest count there is.
    return loops == INT32_MIN ? INT32_MAX : std::abs(loops);
}
} // namespace

FeTimer::FeTimer(const std::shared_ptr<FeTimerManager>& Manager)
    : manager(Manager != nullptr ? Manager : globalManager) {}

std::shared_ptr<FeTimer> FeTimer::bindTo(const std::shared_ptr<FeBasic>& Object) {
    _boundObject = Object;
    _boundRaw = Object.get();
    _bound = Object != nullptr;
    return shared_from_this();
}

std::shared_ptr<FeTimer> FeTimer::start(double Time, Callback OnComplete, std::int32_t Loops) {
    std::shared_ptr<FeTimer> self = restart(Time, Loops);
    onComplete = std::move(OnComplete);
    return self;
}

std::shared_ptr<FeTimer> FeTimer::restart(double Time, std::int32_t Loops) {
    std::shared_ptr<FeTimer> self = shared_from_this();
    if (std::shared_ptr<FeTimerManager> owner = manager.lock(); owner != nullptr && !_inManager) {
        owner->add(self);
        _inManager = true;
    }
    active = true;
    finished = false;
    loops = absLoops(Loops);
    time = std::abs(Time);
    _timeCounter = 0;
    _loopsCounter = 0;
    return self;
}

std::shared_ptr<FeTimer> FeTimer::reset(double NewTime) {
    if (NewTime < 0) NewTime = time;
    // The function stays where it is: a copy would allocate, and the timer's own function may reset it.
    return restart(NewTime, loops);
}

void FeTimer::cancel() {
    active = false;
    finished = true;
    if (std::shared_ptr<FeTimerManager> owner = manager.lock(); owner != nullptr && _inManager) {
        owner->remove(shared_from_this());
        _inManager = false;
    }
}

void FeTimer::onLoopFinished() {
    if (onComplete) {
        // The function may replace or clear its own timer's function, and may read it while it runs.
        Callback callback = onComplete;
        callback(shared_from_this());
    }
    if (finished) cancel();
}

void FeTimer::destroy() {
    onComplete = nullptr;
}

} // namespace feather
