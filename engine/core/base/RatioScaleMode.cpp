/*
 * Sizes the game from the window while keeping the ratio of FeG::width to FeG::height, which must
 * not be 0 high.
 */
#include "engine/core/base/RatioScaleMode.h"

#include <cmath>

#include "engine/core/base/FeG.h"
#include "engine/math/FePoint.h"

namespace feather {

RatioScaleMode::RatioScaleMode(bool FillScreen) : fillScreen(FillScreen) {}

void RatioScaleMode::updateGameSize(int Width, int Height) {
    double ratio = static_cast<double>(FeG::width) / FeG::height;
    double realRatio = static_cast<double>(Width) / Height;

    // For a game of 800 by 400 in a window of 1000 by 600, 1.67 is below 2, so the width fits and
    // gives 1000 by 500; fillScreen flips this to 1200 by 600.
    bool fitWidth = realRatio < ratio;
    if (fillScreen) fitWidth = !fitWidth;

    if (fitWidth) {
        gameSize->set_x(Width);
        gameSize->set_y(std::floor(gameSize->x / ratio));
    } else {
        gameSize->set_y(Height);
        gameSize->set_x(std::floor(gameSize->y * ratio));
    }
}

} // namespace feather
