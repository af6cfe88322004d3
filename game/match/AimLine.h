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
    // The canvas: a square of twice the radius, clear, made for each line alone.
    static constexpr uint32_t CANVAS_COLOUR = 0x00FFFFFFu;
    // A quarter of the game area's width, to the nearest pixel.
    static int32_t radiusFor(int32_t gameWidth);

    virtual void disable();
    virtual void enable();
    virtual void updateGraphics(double power, double multiplier, Player& bird);
};

} // namespace game
