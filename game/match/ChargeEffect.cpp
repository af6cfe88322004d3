#include "game/match/ChargeEffect.h"

#include "game/match/Player.h"

namespace game {

ChargeEffect::ChargeEffect(double, double, uint32_t, const std::shared_ptr<Player>& Player)
    : player(Player) {}
ChargeEffect::~ChargeEffect() = default;

void ChargeEffect::kill() {
    feather::FeTypedGroup<feather::FeSprite>::kill();
}
void ChargeEffect::update(double elapsed) {
    feather::FeTypedGroup<feather::FeSprite>::update(elapsed);
}
void ChargeEffect::tweenComplete(feather::FeTween*) {
    kill();
}

} // namespace game
