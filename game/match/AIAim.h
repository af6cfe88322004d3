#pragma once
#include <cstdint>
#include <memory>

#include "engine/objects/FeSprite.h"

namespace game {

class Ball;
class Goal;
class Player;
class PlayState;

// A computer bird's shot prediction. While the bird charges a shot, a private ball is launched from the
// bird with the power the pass has reached and run a short way through the real court; the flags say
// whether it would have entered a goal of the bird's side or of the other side.
class AIAim : public feather::FeSprite {
public:
    AIAim(uint32_t teamColour, PlayState* playState);
    ~AIAim() override;

    bool willScore = false;
    bool willOwnGoal = false;
    double angleInaccuracy = 0;
    uint32_t teamColour = 0;
    std::shared_ptr<Ball> simBall;
    // The match, reached through the current state; the simulator never keeps it alive.
    std::weak_ptr<PlayState> playState;
    bool showDebug = false;
    // The canvas: clear, over the court inside the match's margins, one shared by every simulator.
    static constexpr uint32_t CANVAS_COLOUR = 0x00FFFFFFu;

    void destroy() override;

    virtual void disable();
    virtual void enable();
    virtual void simBallTouchGoal(const std::shared_ptr<Ball>& ball, const std::shared_ptr<Goal>& goal);
    virtual void updateSimulation(double power, double multiplier, Player& bird);

    // Steps of one prediction, each covering this many frames of game time.
    static constexpr int32_t SIMULATION_STEPS = 24;
    static constexpr double FRAMES_PER_STEP = 4;
};

} // namespace game
