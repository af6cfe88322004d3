/*
 * Fills in DEFAULT_LEVEL and index 0 when the caller names none, and leaves for the training
 * selection at the match's own index.
 */
#include "game/match/TrainingPlayState.h"

#include "game/match/MatchExit.h"
#include "game/screens/LevelSelectState.h"

namespace game {

TrainingPlayState::TrainingPlayState(std::optional<std::string> levelPath, std::optional<int32_t> levelIndex)
    : PlayState(levelPath ? std::move(levelPath) : std::optional<std::string>(DEFAULT_LEVEL),
                levelIndex.value_or(0)) {}

void TrainingPlayState::quit(std::optional<Team>) {
    if (!beginQuit()) return;
    // Copied so that the function building the next screen needs nothing from this state.
    const int32_t index = levelIndex;
    fadeOutOfMatch(crowdSound, [index] { return std::make_shared<TrainingLevelSelectState>(index); });
}

} // namespace game
