/*
 * Gives an Item the trophy picture at the shared asset scale, then launches it.
 */
#include "game/match/Trophy.h"

#include "game/core/Reg.h"

namespace game {

Trophy::Trophy(double x, double y) : Item(x, y) {
    loadGraphic(std::string("assets/images/trophy.png"));
    scale->set(Reg::assetScale, Reg::assetScale);
    randomLaunch();
}

} // namespace game
