#include "game/match/AttackEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/math/FeAngle.h"
#include "game/match/Player.h"

namespace game {

AttackEffect::AttackEffect(double X, double Y, feather::FePoint* Velocity, double Strength, uint32_t Colour,
                           const std::shared_ptr<Group>& Attacks, const std::shared_ptr<Player>& Owner)
    : feather::FeSprite(0, 0), attacks(Attacks), owner(Owner) {
    _width = 10;
    _height = static_cast<int32_t>(std::floor(Strength * 1.5 / 1249 * 40 + 0.5));

    const double vx = Velocity != nullptr ? Velocity->x : 0;
    const double vy = Velocity != nullptr ? Velocity->y : 0;
    const double a = std::atan2(vy, vx) * 180 / M_PI;
    feather::FePoint* off = feather::FeAngle::getCartesianCoords(60, a);
    setPosition(X + off->x - _width * 0.5, Y + off->y - _height * 0.5);
    off->put();
    origin->set(0.5, 0.5);
    set_angle(a);
    // A hit too weak for a picture lives no longer than its first update anyway.
    makeGraphic(_width, std::max(_height, 1), Colour);
    if (Velocity != nullptr) velocity = Velocity;
    life = Strength / 6;
}

void AttackEffect::update(double elapsed) {
    life -= 10;
    if (life <= 0) {
        std::shared_ptr<AttackEffect> self = std::static_pointer_cast<AttackEffect>(weak_from_this().lock());
        if (auto group = attacks.lock(); group != nullptr && self != nullptr) group->remove(self, false);
        kill();
    }
    feather::FeSprite::update(elapsed);
}

} // namespace game
