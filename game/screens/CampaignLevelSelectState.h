#pragma once
#include "engine/core/FeState.h"

#include <cstdint>
#include <vector>

namespace game {

// The career's opponent selection. What start-up needs now is its rule for the saved record's
// "campaignLocked" list: one flag per opponent, true meaning locked.
class CampaignLevelSelectState : public feather::FeState {
public:
    static constexpr const char* LOCKED_KEY = "campaignLocked";

    CampaignLevelSelectState() = default;
    ~CampaignLevelSelectState() override = default;

    // Creates the list (every opponent locked but the first) and flushes when it is missing.
    static std::vector<bool> loadLocks(std::int32_t opponentCount);
    // Clears opponent `index`'s lock and flushes; an index outside the list changes nothing.
    static void unlock(std::int32_t index);
};

} // namespace game
