/*
 * Sends two rays half a turn apart, so an Angle of 30 gives 30 and 210; a relaunch revives the
 * burst first.
 */
#include "game/match/WallEffect.h"

namespace game {

WallEffect::WallEffect(double X, double Y, uint32_t Color, double Angle) : RayBurst(Color) {
    for (int i = 0; i < 2; ++i)
        addRay(X, Y, Angle + i * 180.0, 10, 30, Color);
}

void WallEffect::relaunch(double X, double Y, double Angle) {
    revive();
    for (int i = 0; i < 2; ++i)
        relaunchRay(static_cast<std::size_t>(i), X, Y, Angle + i * 180.0);
}

} // namespace game
