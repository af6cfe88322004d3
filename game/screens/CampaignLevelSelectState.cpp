#include "game/screens/CampaignLevelSelectState.h"

#include "engine/core/FeG.h"
#include "engine/core/FeSave.h"

namespace game {

namespace {

nlohmann::ordered_json* record() {
    auto save = feather::FeG::save;
    return save && save->data ? save->data.get() : nullptr;
}

} // namespace

CampaignLevelSelectState::CampaignLevelSelectState(std::int32_t levelIndex, bool unlock)
    : selectedIndex(unlock ? levelIndex + 1 : levelIndex), unlocking(unlock),
      nextLevel(unlock ? levelIndex + 1 : 0) {}

void CampaignLevelSelectState::create() {
    if (unlocking) unlock(nextLevel);
}

std::vector<bool> CampaignLevelSelectState::loadLocks(std::int32_t opponentCount) {
    auto* data = record();
    if (!data) return {};
    if (!data->contains(LOCKED_KEY) || !(*data)[LOCKED_KEY].is_array()) {
        auto locks = nlohmann::ordered_json::array();
        for (std::int32_t i = 0; i < opponentCount; ++i)
            locks.push_back(i != 0);
        (*data)[LOCKED_KEY] = locks;
        feather::FeG::save->flush();
    }
    std::vector<bool> result;
    for (const auto& flag : (*data)[LOCKED_KEY])
        result.push_back(flag.is_boolean() ? flag.get<bool>() : true);
    return result;
}

void CampaignLevelSelectState::unlock(std::int32_t index) {
    auto* data = record();
    if (!data || !data->contains(LOCKED_KEY)) return;
    auto& locks = (*data)[LOCKED_KEY];
    if (!locks.is_array() || index < 0 || static_cast<std::size_t>(index) >= locks.size()) return;
    locks[static_cast<std::size_t>(index)] = false;
    feather::FeG::save->flush();
}

} // namespace game
