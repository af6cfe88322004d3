#pragma once

#include "engine/core/base/BaseScaleMode.h"

namespace feather {

// Keeps the game's aspect ratio: the largest fitting rectangle, or with fillScreen the smallest one
// that covers the window.
class RatioScaleMode : public BaseScaleMode {
public:
    explicit RatioScaleMode(bool FillScreen = false);

    bool fillScreen = false;

    void updateGameSize(int Width, int Height) override;
};

} // namespace feather
