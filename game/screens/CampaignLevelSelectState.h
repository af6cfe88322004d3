#pragma once
#include "engine/core/loop/FeState.h"

#include <cstdint>
#include <vector>

namespace game {

// The career's opponent selection. What start-up and the career match need now: the rule for the
// saved record's "campaignLocked" list (one flag per opponent, true meaning locked), the selected
// opponent, and unlocking the next one after a won match.
class CampaignLevelSelectState : public feather::FeState {
public:
    static constexpr const char* LOCKED_KEY = "campaignLocked";

    CampaignLevelSelectState() = default;
    // With `unlock`, the opponent after `levelIndex` is unlocked and selected; otherwise `levelIndex`.
    CampaignLevelSelectState(std::int32_t levelIndex, bool unlock);
    ~CampaignLevelSelectState() override = default;

    std::int32_t selectedIndex = 0;
    bool unlocking = false;
    std::int32_t nextLevel = 0;

    void create() override;

    // Creates the list (every opponent locked but the first) and flushes when it is missing.
    static std::vector<bool> loadLocks(std::int32_t opponentCount);
    // Clears opponent `index`'s lock and flushes; an index outside the list changes nothing.
    static void unlock(std::int32_t index);
};

} // namespace game
