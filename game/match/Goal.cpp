#include "game/match/Goal.h"

namespace game {

Goal::Goal(double x, double y, uint32_t goalColour_) : ExtendedSprite(x, y) {
    goalColour = goalColour_;
}
void Goal::startFlashing() {}
void Goal::stopFlashing() {}

} // namespace game
