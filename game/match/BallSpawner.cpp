#include "game/match/BallSpawner.h"

namespace game {

BallSpawner::BallSpawner(double x, double y, bool alwaysShow_) : feather::FeSprite(x, y) {
    alwaysShow = alwaysShow_;
}
void BallSpawner::show() {}
void BallSpawner::hide() {}

} // namespace game
