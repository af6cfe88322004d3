#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace feather {
class FeSprite;
class FeState;
} // namespace feather

namespace game {

// What the screens do alike: their camera, the full-screen pictures they centre on the game area, the
// presses that move them on, and the change of screen at the end of a fade.
class Screen {
public:
    Screen() = delete;

    // Every fading screen fades over half a second.
    static constexpr double FADE_SECONDS = 0.5;

    // Antialiasing on, the camera cleared with `background`, the pointer hidden.
    static void setUpCamera(std::uint32_t background);

    // A sprite at (0, 0) cut into frames of frameWidth x frameHeight, showing the first, scaled by
    // `scale` about its centre and centred on the game area by its unscaled frame size.
    static std::shared_ptr<feather::FeSprite> centredSheet(const std::string& assetId, int frameWidth,
                                                           int frameHeight, double scale);
    // Makes `sprite` such a sheet, where it is.
    static void centreSheet(feather::FeSprite& sprite, const std::string& assetId, int frameWidth,
                            int frameHeight, double scale);

    // Whether any pad pressed one of `buttons` in this frame. Pads are looked up afresh every frame, so a
    // pad plugged in while the screen is shown counts at once.
    static bool padJustPressed(const std::vector<int>& buttons);
    // Whether any key went down in this frame.
    static bool keyJustPressed();

    // Switches from `from` to `next`, unless `from` is no longer the screen shown or another change has
    // been asked for since: a fade that ends after its screen was left must not switch a second time.
    static void switchFrom(const feather::FeState* from, const std::shared_ptr<feather::FeState>& next);
};

} // namespace game
