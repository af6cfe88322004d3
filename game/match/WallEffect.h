#pragma once
#include <cstdint>

#include "game/match/RayBurst.h"

namespace game {

// Two rays in opposite directions along the wall a dashing bird bounced off.
class WallEffect : public RayBurst {
public:
    WallEffect(double X, double Y, uint32_t Color, double Angle = 0);
    ~WallEffect() override = default;

    void relaunch(double X, double Y, double Angle = 0);
};

} // namespace game
