#pragma once
#include <cstdint>

#include "game/match/RayBurst.h"

namespace game {

// Ten rays in a ring: a bird entering, an item picked up or stolen, a goal.
class StarEffect : public RayBurst {
public:
    StarEffect(double X, double Y, uint32_t Color);
    ~StarEffect() override = default;

    void relaunch(double X, double Y);
};

} // namespace game
