#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/loop/FeState.h"

namespace feather {
class FeBackdrop;
class FeTimer;
} // namespace feather

namespace game {

class NextScreenAssets;

// The game's first state: a pattern scrolling down under an overlay picture, which gives way to the
// title screen after three seconds or at the first key or pad press, once the title's pictures are read.
class SplashState : public feather::FeState {
public:
    static constexpr std::uint32_t BACKGROUND = 0xFF0000FFu;
    static constexpr double SECONDS = 3.0;
    static constexpr double SCROLL_PER_FRAME = 2;
    static constexpr const char* PATTERN = "assets/images/pattern_pineapple.png";
    static constexpr const char* OVERLAY = "assets/images/splash_overlay.png";
    static constexpr int OVERLAY_WIDTH = 1920;
    static constexpr int OVERLAY_HEIGHT = 1080;

    SplashState() = default;
    ~SplashState() override = default;

    // Set once the change to the title screen has begun.
    bool skipped = false;
    std::shared_ptr<feather::FeBackdrop> pattern;
    std::shared_ptr<feather::FeTimer> timer;
    // The title screen's pictures and sound, read while the splash plays.
    std::shared_ptr<NextScreenAssets> title;

    void create() override;
    void update(double elapsed) override;
    void destroy() override;
    // Begins the change to the title screen; a second call does nothing.
    virtual void skip();

private:
    // Opens the title once the fade has ended and the title's pictures have come from the asset worker.
    void openTitle();

    bool _faded = false;
    bool _opening = false;
};

} // namespace game
