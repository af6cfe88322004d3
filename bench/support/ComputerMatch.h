#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "game/core/Reg.h"
#include "game/match/PlayState.h"

namespace qvbench {

// The match the frame benchmarks time: the first `birds` slots are computer birds, alternately yellow
// and pink, on the fourth court with three balls to win, as the team and court screens would leave them.
inline std::shared_ptr<game::PlayState> computerMatch(std::size_t birds) {
    for (std::size_t i = 0; i < game::Reg::playersData.size() && i < birds; ++i) {
        auto& slot = game::Reg::playersData[i];
        const bool yellow = i % 2 == 0;
        slot.enabled = true;
        slot.controller = game::Controller::AI;
        slot.teamName = yellow ? game::Team::YELLOW : game::Team::PINK;
        slot.teamColour = yellow ? game::Reg::yellow : game::Reg::pink;
    }
    return std::make_shared<game::PlayState>(std::string("assets/levels/level4.png"), 3);
}

} // namespace qvbench
