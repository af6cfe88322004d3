#include "game/screens/LevelSelectState.h"

#include "engine/core/FeG.h"
#include "game/match/EditorState.h"
#include "game/screens/StandInRoute.h"

namespace game {

LevelSelectState::LevelSelectState(int32_t levelIndex_) : levelIndex(levelIndex_) {}

void LevelSelectState::create() {
    // The list of custom courts must not show what an interrupted save left behind.
    EditorState::removeStaleTemporaries();
    feather::FeG::switchState(nextStateAfterStartOrMatch());
}

} // namespace game
