#pragma once
#include <cstdint>

#include "engine/core/base/FeBasic.h"

namespace game {

class LevelSelectState;

// A selection screen's previews as one member of the screen, at the place the previews take in its
// order: each frame it updates and draws only the previews its screen has in view, so a frame costs
// what is on screen however many entries a folder lists.
class PreviewGrid : public feather::FeBasic {
public:
    // `screen` owns the grid as one of its members and so outlives it.
    explicit PreviewGrid(LevelSelectState* screen);
    ~PreviewGrid() override = default;

    LevelSelectState* screen = nullptr;
    // For tests and tools: how many previews the last update and the last draw reached.
    std::int32_t updated = 0;
    std::int32_t drawn = 0;

    void update(double elapsed) override;
    void draw() override;
};

} // namespace game
