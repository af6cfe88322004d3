#include "game/match/Ball.h"

namespace game {

Ball::Ball(double x, double y) : Item(x, y) {}
void Ball::update(double elapsed) {
    Item::update(elapsed);
}

} // namespace game
