/*
 * Turns the positions of bird, ball and goal into held keys, once for each call. A target point is
 * chosen first, then the angle from the bird to it decides the turning keys and the flap. The map
 * of held keys carries over between calls, so only changes reach the harness.
 */
#include "tests/support/KeyboardPilot.h"

#include <cmath>

#include "engine/input/FeKey.h"
#include "game/match/Ball.h"
#include "game/match/Goal.h"
#include "game/match/Player.h"

namespace qvtest {

namespace {
// Degrees into -180 to 180.
double towardZero(double a) {
    while (a > 180)
        a -= 360;
    while (a < -180)
        a += 360;
    return a;
}
} // namespace

KeyboardPilot::KeyboardPilot(EngineHarness& harness, std::shared_ptr<game::Goal> target)
    : _harness(harness), _target(std::move(target)) {}

void KeyboardPilot::steer(const game::Player& bird, const std::shared_ptr<game::Ball>& ball) {
    double tx = 0, ty = 0;
    bool chase = true;
    if (bird.carrying) {
        tx = _target->x + _target->width * 0.5;
        ty = _target->y + _target->height * 0.5;
    } else if (ball && ball->alive) {
        tx = ball->x + ball->width * 0.5;
        ty = ball->y + ball->height * 0.5;
    } else {
        tx = 960;
        ty = 700;
        chase = false;
    }
    const double cx = bird.x + bird.width * 0.5;
    const double cy = bird.y + bird.height * 0.5;
    // The bird's angle 0 points up.
    const double desired = std::atan2(ty - cy, tx - cx) * 180 / M_PI + 90;
    // The wanted angle runs from -90 to 270, so the plain difference can go the long way round:
    // 270 wanted at an angle of -170 gives 440, which becomes 80, a turn to the right.
    const double diff = towardZero(desired - bird.angle);
    // Within 8 degrees either way both turning keys are let go, which keeps the bird from swinging
    // about its target.
    hold(feather::FeKey::RIGHT, diff > 8);
    hold(feather::FeKey::LEFT, diff < -8);
    const bool falling = bird.velocity->y > 250;
    hold(feather::FeKey::X,
         (chase && std::abs(diff) < 50) || (falling && std::abs(towardZero(bird.angle)) < 60));
}

void KeyboardPilot::hold(int key, bool down) {
    // A key not seen before is entered as up, so letting it go sends nothing.
    bool& held = _held[key];
    if (held == down) return;
    held = down;
    _harness.key(down, key);
}

} // namespace qvtest
