#pragma once
#include <cstdint>

#include "game/match/ExtendedSprite.h"

namespace game {

// One goal area; its colour says which side scores in it.
class Goal : public ExtendedSprite {
public:
    Goal(double x = 0, double y = 0, uint32_t goalColour = 0);
    ~Goal() override = default;

    uint32_t goalColour = 0;

    virtual void startFlashing();
    virtual void stopFlashing();
};

} // namespace game
