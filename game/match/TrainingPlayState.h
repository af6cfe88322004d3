#pragma once
#include "game/match/PlayState.h"

#include <optional>
#include <string>

namespace game {

// A match started from the training court selection; it only returns there instead of to the
// versus court selection.
class TrainingPlayState : public PlayState {
public:
    explicit TrainingPlayState(std::optional<std::string> levelPath = std::nullopt,
                               std::optional<int32_t> levelIndex = std::nullopt);
    ~TrainingPlayState() override = default;

    // The winner is not looked at: a win and the pause menu's exit lead to the same place.
    void quit(std::optional<Team> winner = std::nullopt) override;
};

} // namespace game
