#pragma once
#include "engine/core/loop/FeState.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace game {

class Menu;

// The training court selection. Until the court screens exist it is a plain list of the built-in
// courts; choosing one starts a training match on it.
class TrainingLevelSelectState : public feather::FeState {
public:
    static constexpr const char* HEADING = "Training";

    explicit TrainingLevelSelectState(int32_t selectedLevel = 0);
    ~TrainingLevelSelectState() override = default;

    int32_t selectedLevel = 0;
    std::shared_ptr<Menu> menu;

    void create() override;

    // The built-in courts, in list order.
    static std::vector<std::string> courtPaths();
};

} // namespace game
