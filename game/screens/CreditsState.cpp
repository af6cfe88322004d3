/*
 * Shows a single animated sheet and waits for a press. create fades the page in, update passes a
 * new press to skip, and the end of skip's fade switches to the main menu.
 */
#include "game/screens/CreditsState.h"

#include "engine/core/base/FeG.h"
#include "engine/graphics/animation/FeAnimationController.h"
#include "engine/input/gamepad/FeGamepadInputID.h"
#include "engine/objects/FeCamera.h"
#include "engine/objects/FeSprite.h"
#include "game/core/Reg.h"
#include "game/screens/MainMenuState.h"
#include "game/screens/Screen.h"

namespace game {

using feather::FeG;
using feather::FeGamepadInputID;

void CreditsState::create() {
    feather::FeState::create();
    Screen::setUpCamera(Reg::black);
    if (FeG::camera) FeG::camera->fade(Reg::black, Screen::FADE_SECONDS, true);
    // Never scaled: on a wider or taller game area it stands centred on the background.
    auto page = Screen::centredSheet(PICTURE, 1920, 1080, 1);
    // Frames 0 and 1 alternate at 5 a second, so one wiggle lasts 0.4 seconds.
    page->animation->add("wiggle", std::vector<int32_t>{0, 1}, 5, true);
    page->animation->play("wiggle");
    add(page);
}

void CreditsState::update(double elapsed) {
    static const std::vector<int> skipButtons{FeGamepadInputID::A, FeGamepadInputID::X};
    if (Screen::padJustPressed(skipButtons)) {
        skip();
        return;
    }
    if (Screen::keyJustPressed()) skip();
    feather::FeState::update(elapsed);
}

void CreditsState::skip() {
    // Without a camera nothing happens and the page stays.
    if (!FeG::camera) return;
    // Held weakly, so a fade that ends after the screen has gone opens no menu.
    std::weak_ptr<CreditsState> weak = std::static_pointer_cast<CreditsState>(shared_from_this());
    FeG::camera->fade(
        Reg::black, Screen::FADE_SECONDS, false,
        [weak] {
            if (auto self = weak.lock()) Screen::switchFrom(self.get(), std::make_shared<MainMenuState>());
        },
        true);
}

} // namespace game
