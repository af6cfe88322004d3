#include "game/match/ReusedTimers.h"

#include "engine/core/base/FeBasic.h"
#include "engine/tweens/FeTimer.h"

namespace game {

ReusedTimers::ReusedTimers(std::function<void()> action) : _action(std::move(action)) {}

ReusedTimers::~ReusedTimers() {
    // The timers' functions point here: none may run once this is gone.
    for (const auto& timer : _timers)
        timer->cancel();
}

void ReusedTimers::start(double duration, const std::shared_ptr<feather::FeBasic>& owner) {
    for (const auto& timer : _timers) {
        if (timer->active && !timer->finished) continue;
        // A timer made ahead and never started holds its function and its single loop already.
        timer->reset(duration);
        return;
    }
    make(owner)->reset(duration);
}

void ReusedTimers::prepare(std::size_t count, const std::shared_ptr<feather::FeBasic>& owner) {
    _timers.reserve(count);
    while (_timers.size() < count)
        make(owner);
}

std::shared_ptr<feather::FeTimer> ReusedTimers::make(const std::shared_ptr<feather::FeBasic>& owner) {
    auto timer = std::make_shared<feather::FeTimer>();
    timer->bindTo(owner);
    timer->onComplete = [this](const std::shared_ptr<feather::FeTimer>&) { _action(); };
    timer->loops = 1;
    _timers.push_back(timer);
    return timer;
}

} // namespace game
