/*
 * Keeps a goal faint at alpha 0.2 while at rest, and flickers it at 0.8 from startFlashing until
 * stopFlashing puts both back.
 */
#include "game/match/Goal.h"

#include "engine/effects/FeFlicker.h"

namespace game {

Goal::Goal(double x, double y, uint32_t goalColour_) : ExtendedSprite(x, y) {
    flashesInPlay = true;
    goalColour = goalColour_;
    set_alpha(0.2);
}

void Goal::startFlashing() {
    feather::FeFlicker::flicker(this, 0, 0.15, true, true);
    set_alpha(0.8);
}

void Goal::stopFlashing() {
    feather::FeFlicker::stopFlickering(this);
    set_alpha(0.2);
}

} // namespace game
