#include "game/screens/LevelSelectState.h"

#include "engine/core/FeG.h"
#include "game/screens/StandInRoute.h"

namespace game {

LevelSelectState::LevelSelectState(int32_t levelIndex_) : levelIndex(levelIndex_) {}

void LevelSelectState::create() {
    feather::FeG::switchState(nextStateAfterStartOrMatch());
}

} // namespace game
