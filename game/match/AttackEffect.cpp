/*
 * Builds a coloured bar that starts 60 pixels out along its velocity, turned to face that way, and
 * counts down its life at each update until it leaves the attacks group and is killed.
 */
#include "game/match/AttackEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/math/FeAngle.h"
#include "game/match/Player.h"

namespace game {

AttackEffect::AttackEffect(double x, double y, const feather::FePoint& velocity_, double strength,
                           uint32_t colour, const std::shared_ptr<Group>& attacks_,
                           const std::shared_ptr<Player>& owner_)
    : feather::FeSprite(0, 0), attacks(attacks_), owner(owner_) {
    _width = 10;
    // Strength 1249 gives a bar 60 pixels high, and other strengths scale in proportion.
    _height = static_cast<int32_t>(std::floor(strength * 1.5 / 1249 * 40 + 0.5));

    const double a = std::atan2(velocity_.y, velocity_.x) * 180 / M_PI;
    feather::FePoint off;
    feather::FeAngle::getCartesianCoords(60, a, &off);
    setPosition(x + off.x - _width * 0.5, y + off.y - _height * 0.5);
    origin->set(0.5, 0.5);
    set_angle(a);
    // A hit too weak for a picture lives no longer than its first update anyway.
    makeGraphic(_width, std::max(_height, 1), colour);
    velocity->set(velocity_.x, velocity_.y);
    life = strength / 6;
}

void AttackEffect::update(double elapsed) {
    // The countdown is per update and ignores elapsed: strength 600 starts at life 100 and ends on
    // the tenth update.
    life -= 10;
    if (life <= 0) {
        std::shared_ptr<AttackEffect> self = std::static_pointer_cast<AttackEffect>(weak_from_this().lock());
        if (auto group = attacks.lock(); group != nullptr && self != nullptr) group->remove(self, false);
        kill();
    }
    feather::FeSprite::update(elapsed);
}

} // namespace game
