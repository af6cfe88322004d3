/*
 * Sets up an Item worth one point, whose angle is put back to zero after each update without an
 * owner.
 */
#include "game/match/Ball.h"

#include "game/core/Reg.h"

namespace game {

Ball::Ball(double x, double y) : Item(x, y) {
    maxSpeed = 1500;
    points = 1;
    loadGraphic(std::string("assets/images/ball.png"));
    scale->set(Reg::assetScale, Reg::assetScale);
}

void Ball::update(double elapsed) {
    Item::update(elapsed);
    if (!owner.lock()) set_angle(0);
}

} // namespace game
