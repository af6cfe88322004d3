#pragma once
#include <map>
#include <memory>

#include "tests/support/EngineHarness.h"

namespace game {
class Ball;
class Goal;
class Player;
} // namespace game

namespace qvtest {

// Steers a keyboard bird through its keys alone, as a player at the keyboard would: it turns toward the
// ball, or with the ball toward the goal it attacks, and flaps when it faces what it chases or when it
// falls while upright; with no ball in play it circles toward the middle of the court. A key is pressed
// or released only when the wanted state changes, so the bird sees presses as a player makes them.
class KeyboardPilot {
public:
    KeyboardPilot(EngineHarness& harness, std::shared_ptr<game::Goal> target);

    // Sets the keys for the coming frame; `ball` may be none or out of play.
    void steer(const game::Player& bird, const std::shared_ptr<game::Ball>& ball);

private:
    void hold(int key, bool down);

    EngineHarness& _harness;
    std::shared_ptr<game::Goal> _target;
    std::map<int, bool> _held;
};

} // namespace qvtest
