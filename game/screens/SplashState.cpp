#include "game/screens/SplashState.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "engine/core/base/FeG.h"
#include "engine/core/loop/FeGame.h"
#include "engine/effects/FeBackdrop.h"
#include "engine/input/gamepad/FeGamepadInputID.h"
#include "engine/objects/FeCamera.h"
#include "engine/objects/FeSprite.h"
#include "engine/tweens/FeTimer.h"
#include "game/screens/MainMenuState.h"
#include "game/screens/NextScreenAssets.h"
#include "game/screens/Screen.h"

namespace game {

using feather::FeG;
using feather::FeGamepadInputID;

void SplashState::create() {
    feather::FeState::create();
    _began = std::chrono::steady_clock::now();
    Screen::setUpCamera(BACKGROUND);
    if (FeG::camera) FeG::camera->fade(BACKGROUND, Screen::FADE_SECONDS, true);

    pattern = std::make_shared<feather::FeBackdrop>(std::string(PATTERN), 0, 1, true, true);
    add(pattern);

    // Covers the whole game area whatever its shape, overflowing on the longer side.
    const double cover = std::max(static_cast<double>(FeG::width) / OVERLAY_WIDTH,
                                  static_cast<double>(FeG::height) / OVERLAY_HEIGHT);
    add(Screen::centredSheet(OVERLAY, OVERLAY_WIDTH, OVERLAY_HEIGHT, cover));

    std::weak_ptr<SplashState> weak = std::static_pointer_cast<SplashState>(shared_from_this());
    timer = std::make_shared<feather::FeTimer>();
    timer->start(SECONDS, [weak](const std::shared_ptr<feather::FeTimer>&) {
        if (auto self = weak.lock()) self->skip();
    });

    // Building the title takes longer than a frame; done here, the screen would stay blank between the
    // splash and the title.
    title = std::make_shared<NextScreenAssets>(MainMenuState::openingPictures(),
                                               std::vector<std::string>{MainMenuState::OPEN_SOUND});
    title->makeSilhouettes(MainMenuState::entryPictures(), MainMenuState::ENTRY_SILHOUETTE);
    title->start();
}

void SplashState::update(double elapsed) {
    // By frames, not by time, as the pattern has always moved.
    if (pattern) pattern->set_y(pattern->y + SCROLL_PER_FRAME);
    _ranSeconds += elapsed;
    static const std::vector<int> skipButtons{FeGamepadInputID::A, FeGamepadInputID::X};
    if (Screen::padJustPressed(skipButtons)) {
        skip();
        return;
    }
    if (Screen::keyJustPressed()) skip();
    feather::FeState::update(elapsed);
}

void SplashState::skip() {
    if (skipped) return;
    if (timer) timer->cancel();
    skipped = true;
    std::weak_ptr<SplashState> weak = std::static_pointer_cast<SplashState>(shared_from_this());
    if (FeG::camera)
        FeG::camera->fade(
            BACKGROUND, Screen::FADE_SECONDS, false,
            [weak] {
                if (auto self = weak.lock()) self->openTitle();
            },
            true);
}

void SplashState::openTitle() {
    if (_opening) return;
    _opening = true;
    auto next = std::make_shared<MainMenuState>();
    Screen::switchFrom(this, next);
    if (!title || !FeG::game || FeG::game->_requestedState != next) return;
    // The worker reads them behind the sounds the game asked for at its start: a caller stepping frames
    // faster than real time reaches the end of the fade before they have come. Given the time a player
    // would have had, the title opens on the frame it is due with every picture shown, however fast the
    // frames. A picture slower than that is not waited for past the bound, and one too costly to come
    // within it (a logo of hundreds of megabytes, or a file of as many, takes seconds) not past the fade:
    // the title shows it when it comes, rather than decode it on its own first frame and hold that frame
    // for as long.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point fadeEnded = std::max(
        Clock::now(),
        _began + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(_ranSeconds)));
    title->waitForPictures(fadeEnded);
    title->waitForPictures(fadeEnded + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(TITLE_WAIT_SECONDS)),
                           TITLE_WAIT_MOST_COST);
    next->coming = title;
}

void SplashState::destroy() {
    feather::FeState::destroy();
    pattern = nullptr;
    timer = nullptr;
    if (title) title->release();
    title = nullptr;
}

} // namespace game
