#include "game/match/WallEffect.h"

namespace game {

WallEffect::WallEffect(double X, double Y, uint32_t Color, double Angle) {
    for (int i = 0; i < 2; ++i)
        addRay(X, Y, Angle + i * 180.0, 10, 30, Color);
}

} // namespace game
