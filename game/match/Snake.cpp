/*
 * Gives an Item a 200 by 84 picture whose two frames loop at 5 a second, then launches it with a
 * bounce of 0.2.
 */
#include "game/match/Snake.h"

#include "engine/graphics/animation/FeAnimationController.h"
#include "game/core/Reg.h"

namespace game {

Snake::Snake(double x, double y) : Item(x, y) {
    loadGraphic(std::string("assets/images/snake.png"), true, 200, 84, true);
    animation->add("wiggle", std::vector<int32_t>{0, 1}, 5, true);
    animation->play("wiggle");
    scale->set(Reg::assetScale, Reg::assetScale);
    randomLaunch();
    elasticity = 0.2;
}

} // namespace game
