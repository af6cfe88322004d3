/*
 * Sends ten rays 36 degrees apart, from 0 to 324; a relaunch revives the burst before its rays.
 */
#include "game/match/StarEffect.h"

namespace game {

StarEffect::StarEffect(double X, double Y, uint32_t Color) : RayBurst(Color) {
    for (int i = 0; i < 10; ++i)
        addRay(X, Y, i * 36.0, 5, 20, Color);
}

void StarEffect::relaunch(double X, double Y) {
    revive();
    for (int i = 0; i < 10; ++i)
        relaunchRay(static_cast<std::size_t>(i), X, Y, i * 36.0);
}

} // namespace game
