#pragma once
// Header only, so that the benchmarks, which link no test support, can score as the tests do.
#include <cstdint>
#include <memory>

#include "engine/objects/FeObject.h"
#include "game/core/Reg.h"
#include "game/match/Ball.h"
#include "game/match/Goal.h"
#include "game/match/MemberAt.h"
#include "game/match/PlayState.h"

namespace qvtest {

inline std::shared_ptr<game::Goal> pinkGoal(game::PlayState& match) {
    for (int32_t i = 0; i < match.goals->length; ++i)
        if (auto g = game::memberAt(*match.goals, i); g && g->goalColour == game::Reg::goalPink) return g;
    return nullptr;
}

// The yellow side's next point: the ball, or the bird that carries it, put still on the pink goal, where
// the next frame's overlaps score it. False where the match has no ball or no pink goal.
inline bool putOnPinkGoal(game::PlayState& match) {
    auto ball = game::memberAt(*match.balls, 0);
    const auto goal = pinkGoal(match);
    if (!ball || !goal) return false;
    auto putOnGoal = [&goal](feather::FeObject& o) {
        o.setPosition(goal->x + goal->width / 2 - o.width / 2, goal->y + goal->height / 2 - o.height / 2);
        o.velocity->set(0, 0);
    };
    if (auto carrier = ball->owner.lock()) {
        putOnGoal(*carrier);
        return true;
    }
    if (!ball->alive) ball->revive();
    putOnGoal(*ball);
    return true;
}

} // namespace qvtest
