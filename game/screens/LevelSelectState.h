#pragma once
#include <cstdint>

#include "engine/core/loop/FeState.h"

namespace game {

// Stands in for the court selection until the screens exist: it hands straight over to the stand-in
// route, which starts the next match.
class LevelSelectState : public feather::FeState {
public:
    explicit LevelSelectState(int32_t levelIndex = 0);
    ~LevelSelectState() override = default;

    int32_t levelIndex = 0;

    void create() override;
};

} // namespace game
