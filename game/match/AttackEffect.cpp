#include "game/match/AttackEffect.h"

#include "game/match/Player.h"

namespace game {

AttackEffect::AttackEffect(double X, double Y, feather::FePoint*, double, uint32_t,
                           const std::shared_ptr<Group>& Attacks, const std::shared_ptr<Player>& Owner)
    : feather::FeSprite(X, Y), attacks(Attacks), owner(Owner) {}

void AttackEffect::update(double elapsed) {
    feather::FeSprite::update(elapsed);
}

} // namespace game
