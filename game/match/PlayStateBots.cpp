// A computer bird's entry.
#include "game/match/PlayState.h"

#include "engine/math/FePoint.h"
#include "game/match/AIPlayer.h"
#include "game/match/StarEffect.h"

namespace game {

std::shared_ptr<AIPlayer> PlayState::addBot(feather::FePoint* point, const std::string& team, uint32_t colour,
                                            int32_t n, const nlohmann::ordered_json& data) {
    const std::string number = std::to_string(n);
    Reg::StringMap graphics;
    graphics["bird"] = "assets/images/bird" + team + number + ".png";
    graphics["leg"] = "assets/images/leg" + team + number + ".png";
    graphics["trail"] = "assets/images/trail_" + team + number + ".png";
    graphics["trail_small"] = "assets/images/trail_small_" + team + number + ".png";
    auto bird = std::make_shared<AIPlayer>(point->x, point->y, team, colour, graphics, this, data);
    bird->map = aiMap;
    bird->gamePadID = 0;
    players->add(bird);
    if (colour == Reg::yellow)
        teamYellow->add(bird);
    else
        teamPink->add(bird);
    add(std::make_shared<StarEffect>(point->x, point->y, colour));
    bird->balls = balls;
    bird->goals = goals;
    bird->players = players;
    return bird;
}

} // namespace game
