// A computer bird's entry.
#include "game/match/PlayState.h"

#include "engine/math/FePoint.h"
#include "game/match/AIPlayer.h"
#include "game/match/StarEffect.h"

namespace game {

// Brings a computer bird into the match: builds it at the point, gives it the path-planning map,
// enrols it in the shared groups, then hands it the balls, goals and players.
std::shared_ptr<AIPlayer> PlayState::addBot(const feather::FePoint& point, Team team, uint32_t colour,
                                            int32_t n, const BirdStats& data) {
    const BirdGraphics graphics = botGraphics(team, n);
    auto bird = Player::create<AIPlayer>(point.x, point.y, team, colour, graphics, this, data);
    bird->map = aiMap;
    bird->preparePathFinding();
    bird->gamePadID = 0;
    players->add(bird);
    // The group follows `colour`, not `team`: any colour other than Reg::yellow puts the bird
    // among the pink side.
    if (colour == Reg::yellow)
        teamYellow->add(bird);
    else
        teamPink->add(bird);
    prepareForBird(*bird, colour, true);
    add(starEffects.launch(point.x, point.y, colour));
    bird->balls = balls;
    bird->goals = goals;
    bird->players = players;
    return bird;
}

} // namespace game
