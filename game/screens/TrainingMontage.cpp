#include "game/screens/TrainingMontage.h"

#include "engine/core/FeG.h"
#include "game/screens/CampaignLevelSelectState.h"

namespace game {

TrainingMontage::TrainingMontage(int32_t LevelIndex, nlohmann::ordered_json BotsData)
    : levelIndex(LevelIndex), botsData(std::move(BotsData)) {}

void TrainingMontage::create() {
    // After the last opponent the career is over; the opponent selection stands in for the title.
    const bool last = levelIndex >= finalLevelIndex;
    feather::FeG::switchState(std::make_shared<CampaignLevelSelectState>(last ? 0 : levelIndex, !last));
}

} // namespace game
