/*
 * Static helpers that act on the engine's globals, which the camera, mouse, pad, key and switching
 * helpers test for null first. A screen sets up its camera and sheets when created, polls the
 * presses each frame, and leaves through `switchFrom`.
 */
#include "game/screens/Screen.h"

#include "engine/core/base/FeG.h"
#include "engine/core/loop/FeGame.h"
#include "engine/core/loop/FeState.h"
#include "engine/input/FeKeyboard.h"
#include "engine/input/gamepad/FeGamepad.h"
#include "engine/input/gamepad/FeGamepadManager.h"
#include "engine/input/mouse/FeMouse.h"
#include "engine/math/FePoint.h"
#include "engine/objects/FeCamera.h"
#include "engine/objects/FeSprite.h"

namespace game {

using feather::FeG;

void Screen::setUpCamera(std::uint32_t background) {
    if (FeG::camera) {
        FeG::camera->set_antialiasing(true);
        FeG::camera->bgColor = background;
    }
    if (FeG::mouse) FeG::mouse->set_visible(false);
}

std::shared_ptr<feather::FeSprite> Screen::centredSheet(const std::string& assetId, int frameWidth,
                                                        int frameHeight, double scale) {
    auto sprite = std::make_shared<feather::FeSprite>(0, 0);
    centreSheet(*sprite, assetId, frameWidth, frameHeight, scale);
    return sprite;
}

void Screen::centreSheet(feather::FeSprite& sprite, const std::string& assetId, int frameWidth,
                         int frameHeight, double scale) {
    // Loaded first, since the centring below reads the frame size this sets. A 1920 wide frame in
    // a 1280 wide game gets x = 640 - 960 = -320, whatever the scale.
    sprite.loadGraphic(assetId, true, frameWidth, frameHeight);
    if (sprite.scale) sprite.scale->set(scale, scale);
    sprite.set_x(FeG::width / 2.0 - sprite.frameWidth / 2.0);
    sprite.set_y(FeG::height / 2.0 - sprite.frameHeight / 2.0);
}

bool Screen::padJustPressed(const std::vector<int>& buttons) {
    if (!FeG::gamepads) return false;
    // Reused from frame to frame: reading the pads allocates nothing once it has grown.
    static std::vector<std::shared_ptr<feather::FeGamepad>> active;
    active.clear();
    FeG::gamepads->getActiveGamepads(active);
    bool pressed = false;
    for (const auto& pad : active)
        if (pad && pad->anyJustPressed(buttons)) pressed = true;
    // Drops the shared pointers but keeps the capacity, so the static list holds no pad alive
    // between calls.
    active.clear();
    return pressed;
}

bool Screen::keyJustPressed() {
    return FeG::keys && FeG::keys->firstJustPressed() != -1;
}

void Screen::switchFrom(const feather::FeState* from, const std::shared_ptr<feather::FeState>& next) {
    const auto& gameObject = FeG::game;
    if (!gameObject || gameObject->_state.get() != from) return;
    // A request equal to `from` means no change is pending; any other one stands, and this call
    // does nothing. `SplashState::openTitle` compares `_requestedState` with its own state
    // afterwards to learn whether its switch was taken.
    if (gameObject->_requestedState && gameObject->_requestedState.get() != from) return;
    FeG::switchState(next);
}

} // namespace game
