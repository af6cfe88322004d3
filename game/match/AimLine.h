#pragma once
#include <cstdint>
#include <memory>

#include "engine/graphics/FeSpriteUtil.h"
#include "engine/objects/FeSprite.h"

namespace game {

class Ball;
class Player;
class PlayState;

// The dotted line a human sees while charging a pass: dots in team colour along the bird's heading,
// longer as the pass gains power.
class AimLine : public feather::FeSprite {
public:
    AimLine(uint32_t teamColour, PlayState* playState);
    ~AimLine() override;

    uint32_t teamColour = 0;
    feather::LineStyle lineStyle;
    std::shared_ptr<Ball> simBall;
    int32_t radius = 0;

    virtual void disable();
    virtual void enable();
    virtual void updateGraphics(double power, double multiplier, Player& bird);
};

} // namespace game
