#include "game/match/StarEffect.h"

namespace game {

StarEffect::StarEffect(double, double, uint32_t) {}
void StarEffect::update(double elapsed) {
    feather::FeTypedGroup<feather::FeSprite>::update(elapsed);
}

} // namespace game
