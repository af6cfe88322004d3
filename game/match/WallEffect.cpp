#include "game/match/WallEffect.h"

namespace game {

WallEffect::WallEffect(double, double, uint32_t, double) {}
void WallEffect::update(double elapsed) {
    feather::FeTypedGroup<feather::FeSprite>::update(elapsed);
}

} // namespace game
