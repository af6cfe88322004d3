#pragma once
#include <chrono>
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
// title screen after three seconds or at the first key or pad press, once its fade has ended.
class SplashState : public feather::FeState {
public:
    static constexpr std::uint32_t BACKGROUND = 0xFF0000FFu;
    static constexpr double SECONDS = 3.0;
    static constexpr double SCROLL_PER_FRAME = 2;
    static constexpr const char* PATTERN = "assets/images/pattern_pineapple.png";
    static constexpr const char* OVERLAY = "assets/images/splash_overlay.png";
    static constexpr int OVERLAY_WIDTH = 1920;
    static constexpr int OVERLAY_HEIGHT = 1080;
    // How long past the end of its fade, in real time, the faded splash waits at most for title pictures
    // still being read. Where frames are stepped faster than real time, the fade ends in real time as
    // long after the splash began as the frames say.
    static constexpr double TITLE_WAIT_SECONDS = 1.0;
    // The costliest title picture waited for past the end of the fade, in the bytes its reading goes
    // through (BitmapData::loadCost): over twice what the logo the game ships costs (two frames of 1920 by
    // 1080, some 50 MB). A square of 4096 a side (200 MB at 8 bits a channel, 470 at 16 as noise) or a
    // file of more than 128 MB, whatever it declares, takes the worker seconds.
    static constexpr std::uint64_t TITLE_WAIT_MOST_COST = std::uint64_t{128} << 20;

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
    // Opens the title, handing it the pictures still being read.
    void openTitle();

    bool _opening = false;
    std::chrono::steady_clock::time_point _began;
    // The game time the splash has run, by its frames' elapsed times.
    double _ranSeconds = 0;
};

} // namespace game
