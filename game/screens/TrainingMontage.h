#pragma once
#include "engine/core/loop/FeState.h"

#include <cstdint>

#include <nlohmann/json.hpp>

namespace game {

// The story after a won career match. Until the montage itself exists it goes straight on to the
// opponent selection with the next opponent unlocked, as the montage does when its lines are done.
class TrainingMontage : public feather::FeState {
public:
    static constexpr int32_t FINAL_LEVEL_INDEX = 7;

    explicit TrainingMontage(int32_t levelIndex = 0, nlohmann::ordered_json botsData = nullptr);
    ~TrainingMontage() override = default;

    int32_t levelIndex = 0;
    nlohmann::ordered_json botsData;
    int32_t finalLevelIndex = FINAL_LEVEL_INDEX;

    void create() override;
};

} // namespace game
