/*
 * Predicts where a computer bird's shot would go by flying a private ball through the match's
 * court ahead of time. enable wakes the ball, each updateSimulation call relaunches it from the
 * bird and steps it against walls and goals, and simBallTouchGoal turns goal contacts into the two
 * flags the bird reads. disable puts the ball to sleep and clears the flags. The match is held
 * weakly, so each run locks it again and copes with its absence.
 */
#include "game/match/AIAim.h"

#include "engine/core/base/FeG.h"
#include "engine/graphics/FeSpriteUtil.h"
#include "engine/math/FeAngle.h"
#include "engine/math/FePoint.h"
#include "engine/tile/FeTilemap.h"
#include "engine/tweens/FeFieldRegistry.h"
#include "game/core/Reg.h"
#include "game/match/Ball.h"
#include "game/match/Goal.h"
#include "game/match/PlayState.h"
#include "game/match/Player.h"

namespace game {

using feather::FeG;

namespace {

// weak_from_this is empty until a shared_ptr owns the match; the result is then empty as well, and
// updateSimulation runs with no court or goals.
std::weak_ptr<PlayState> observe(PlayState* match) {
    if (match == nullptr) return {};
    return std::static_pointer_cast<PlayState>(match->weak_from_this().lock());
}

void registerAIAimFields() {
    static const bool done = [] {
        using R = feather::FeFieldRegistry;
        R::inherit<AIAim, feather::FeSprite>();
        R::define<AIAim>("willScore", &AIAim::willScore);
        R::define<AIAim>("willOwnGoal", &AIAim::willOwnGoal);
        R::define<AIAim>("angleInaccuracy", &AIAim::angleInaccuracy);
        R::define<AIAim>("teamColour", &AIAim::teamColour);
        R::define<AIAim>("showDebug", &AIAim::showDebug);
        return true;
    }();
    (void)done;
}

} // namespace

AIAim::AIAim(uint32_t teamColour_, PlayState* match)
    : feather::FeSprite(match != nullptr ? match->marginX : 0, match != nullptr ? match->marginY : 0),
      teamColour(teamColour_), playState(observe(match)) {
    registerAIAimFields();
    makeGraphic(FeG::width - 2 * static_cast<int32_t>(x), FeG::height - 2 * static_cast<int32_t>(y),
                CANVAS_COLOUR);
    simBall = std::make_shared<Ball>(0, 0);
    // The prediction's ball plays no bump sounds and breaks no walls of the real court.
    simBall->simulated = true;
    // Nothing to show before the first shot: a transparent canvas over the whole court need not be drawn.
    set_visible(false);
}

AIAim::~AIAim() = default;

void AIAim::destroy() {
    if (simBall != nullptr) simBall->destroy();
    feather::FeSprite::destroy();
}

void AIAim::enable() {
    set_visible(true);
    if (simBall != nullptr) simBall->revive();
}

void AIAim::disable() {
    if (showDebug) feather::FeSpriteUtil::fill(*this, 0);
    set_visible(false);
    if (simBall != nullptr) simBall->kill();
    willScore = false;
    willOwnGoal = false;
}

void AIAim::simBallTouchGoal(const std::shared_ptr<Ball>&, const std::shared_ptr<Goal>& goal) {
    if (goal == nullptr) return;
    // A bird scores in the other side's goal. A colour other than Reg::yellow is treated as pink.
    const uint32_t scoring = teamColour == Reg::yellow ? Reg::goalPink : Reg::goalYellow;
    if (goal->goalColour == scoring)
        willScore = true;
    else
        willOwnGoal = true;
}

void AIAim::updateSimulation(double power, double multiplier, Player& bird) {
    // The flags are only raised during a run, so they start cleared here; a run that touches both
    // kinds of goal ends with both set.
    willScore = false;
    willOwnGoal = false;
    if (simBall == nullptr) return;
    simBall->setPosition(bird.x, bird.y);
    feather::FePoint launch;
    // The launch heading is the bird's angle minus 90, and half of angleInaccuracy is added to it:
    // 20 turns the shot by 10 degrees.
    feather::FeAngle::getCartesianCoords(power * multiplier, bird.angle - 90 + angleInaccuracy * 0.5,
                                         &launch);
    simBall->velocity->set(launch.x, launch.y);
    if (showDebug) feather::FeSpriteUtil::fill(*this, 0);

    std::shared_ptr<PlayState> match = playState.lock();
    std::shared_ptr<feather::FeTilemap> court = match != nullptr ? match->map : nullptr;
    std::shared_ptr<feather::FeTypedGroup<Goal>> goals = match != nullptr ? match->goals : nullptr;
    feather::LineStyle outline{1.0, teamColour, std::nullopt, std::nullopt};
    feather::FePoint mid;
    for (int32_t step = 0; step < SIMULATION_STEPS; ++step) {
        // With 24 steps of 4 frames a prediction covers 96 frames, 1.6 seconds at 60 frames a
        // second.
        simBall->update(FRAMES_PER_STEP * FeG::elapsed);
        // One ball against the court and a handful of goals: the pairs are tested directly, as the
        // engine's collide and overlap would test them, without building a quad tree 48 times a frame.
        if (!simBall->exists) continue;
        // Walls come first, so that the goals are tested against the ball's corrected position.
        if (court != nullptr && court->exists) feather::FeObject::separate(simBall, court);
        for (int32_t i = 0; goals != nullptr && goals->members != nullptr && i < goals->length; ++i) {
            std::shared_ptr<Goal> goal = (*goals->members)[static_cast<std::size_t>(i)];
            if (goal != nullptr && goal->exists && simBall->overlaps(goal)) simBallTouchGoal(simBall, goal);
        }
        if (showDebug) {
            simBall->getMidpoint(&mid);
            feather::FeSpriteUtil::drawCircle(*this, mid.x, mid.y, 2, teamColour, &outline);
        }
    }
}

} // namespace game
