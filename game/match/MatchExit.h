#pragma once
#include <functional>
#include <memory>

namespace feather {
class FeSound;
class FeState;
} // namespace feather

namespace game {

// The common way out of a match: time back to normal, a quarter-second fade to black, then the crowd
// noise stops and `next` (made only then) becomes the state.
void fadeOutOfMatch(const std::shared_ptr<feather::FeSound>& crowdSound,
                    std::function<std::shared_ptr<feather::FeState>()> next);

} // namespace game
