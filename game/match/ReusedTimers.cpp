#include "game/match/ReusedTimers.h"

#include "engine/core/FeBasic.h"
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
        timer->reset(duration);
        return;
    }
    auto timer = std::make_shared<feather::FeTimer>();
    timer->bindTo(owner);
    _timers.push_back(timer);
    timer->start(
        duration, [this](const std::shared_ptr<feather::FeTimer>&) { _action(); }, 1);
}

} // namespace game
