#include "game/match/StarEffect.h"

namespace game {

StarEffect::StarEffect(double X, double Y, uint32_t Color) {
    for (int i = 0; i < 10; ++i)
        addRay(X, Y, i * 36.0, 5, 20, Color);
}

} // namespace game
