/*
 * Lays instructions over a match that has not begun and starts it once they are dismissed. The
 * constructor puts the background in the overlay itself and the heading, pictures and keyboard
 * line in a group of their own, so that skip can slide that group away without moving the
 * background. update calls skip on the first press, and the end of the background's fade calls
 * startMatch on the state.
 */
#include "game/screens/HowToPlay.h"

#include "engine/core/base/FeG.h"
#include "engine/graphics/animation/FeAnimationController.h"
#include "engine/input/gamepad/FeGamepadInputID.h"
#include "engine/objects/FeSprite.h"
#include "engine/text/FeText.h"
#include "engine/tweens/FeEase.h"
#include "engine/tweens/FeTween.h"
#include "game/core/Reg.h"
#include "game/match/PlayState.h"
#include "game/screens/Screen.h"

namespace game {

using feather::FeG;
using feather::FeGamepadInputID;

std::string HowToPlay::pictureId(Mode mode, bool keyboard) {
    return std::string("assets/images/howto") + (mode == Mode::Play ? "play" : "editor") +
           (keyboard ? "keyboard" : "gamepad") + ".png";
}

HowToPlay::HowToPlay(Mode mode, const std::set<Controller>& controllers, const std::string& heading,
                     const std::shared_ptr<PlayState>& state)
    : playState(state) {
    const double W = FeG::width;
    const double H = FeG::height;
    sprites = std::make_shared<feather::FeTypedGroup<feather::FeSprite>>();

    bg = std::make_shared<feather::FeSprite>(0, 0);
    bg->makeGraphic(FeG::width, FeG::height, Reg::black);
    bg->set_alpha(BACKGROUND_ALPHA);
    add(bg);

    headingText = std::make_shared<feather::FeText>(0, H / 2 - 350, W, heading);
    headingText->setFormat(std::string(HEADING_FONT), 50, Reg::blue, std::string("center"));
    sprites->add(headingText);

    const bool keyboard =
        controllers.contains(Controller::KEYBOARD) || controllers.contains(Controller::BOTH);
    const bool gamepad = controllers.contains(Controller::GAMEPAD) || controllers.contains(Controller::BOTH);
    // Half the row's width left of the middle. At a game width of 1920 one picture starts at 960 -
    // 225 = 735; two start at 510 and 960. With no controllers there is no picture.
    double x = W / 2 - ((keyboard ? 1 : 0) + (gamepad ? 1 : 0)) * PICTURE_WIDTH / 2.0;
    if (keyboard) {
        addPicture(mode, true, x);
        x += PICTURE_WIDTH;
    }
    if (gamepad) addPicture(mode, false, x);
    add(sprites);

    if (keyboard) {
        keyboardText = std::make_shared<feather::FeText>(0, H / 2 + 350, W, std::string(KEYBOARD_LINE));
        keyboardText->setFormat(std::string(KEYBOARD_FONT), 20, Reg::blue, std::string("center"));
        sprites->add(keyboardText);
    }
}

// Adds to sprites, so that group must exist before this is called.
void HowToPlay::addPicture(Mode mode, bool keyboard, double x) {
    auto picture = std::make_shared<feather::FeSprite>(0, 0);
    picture->loadGraphic(pictureId(mode, keyboard), true, PICTURE_WIDTH, PICTURE_HEIGHT);
    // Dividing by 2.2 instead of 2 sets the picture a little below the centre: at a height of
    // 1080, y is 540 - 627 / 2.2 = 255, where centring would give 226.5.
    picture->setPosition(x, FeG::height / 2.0 - picture->frameHeight / 2.2);
    picture->animation->add("wiggle", std::vector<int32_t>{0, 1}, 2, true);
    picture->animation->play("wiggle");
    sprites->add(picture);
}

void HowToPlay::update(double elapsed) {
    // Once the page is leaving, presses are ignored, so the tweens are not started twice and the
    // match is started once.
    if (!skipped) {
        static const std::vector<int> dismissButtons{FeGamepadInputID::A, FeGamepadInputID::X,
                                                     FeGamepadInputID::START};
        if (Screen::padJustPressed(dismissButtons)) {
            skip();
            return;
        }
        if (Screen::keyJustPressed()) skip();
    }
    // Also while leaving, so the pictures keep moving as they go.
    feather::FeTypedGroup<feather::FeBasic>::update(elapsed);
}

void HowToPlay::skip() {
    skipped = true;
    feather::FeTweenOptions pageOptions;
    pageOptions.ease = feather::FeEase::quadIn;
    for (const auto& member : *sprites->members) {
        // A group's member list can hold empty slots.
        if (!member) continue;
        feather::FeTween::tween(member, nlohmann::ordered_json{{"y", member->y - 50}, {"alpha", 0}}, 0.5,
                                pageOptions);
    }
    std::weak_ptr<HowToPlay> weak = std::static_pointer_cast<HowToPlay>(shared_from_this());
    feather::FeTweenOptions bgOptions;
    bgOptions.ease = feather::FeEase::quadInOut;
    // The overlay is held weakly, as it may be gone before the 0.75 seconds are over; then no
    // match is started. If just the state has gone, the overlay is still killed.
    bgOptions.onComplete = [weak](const std::shared_ptr<feather::FeTween>&) {
        auto self = weak.lock();
        if (!self) return;
        if (auto state = self->playState.lock()) state->startMatch();
        if (self->bg) self->bg->kill();
        self->kill();
    };
    feather::FeTween::tween(bg, nlohmann::ordered_json{{"alpha", 0}}, 0.75, bgOptions);
}

void HowToPlay::destroy() {
    feather::FeTypedGroup<feather::FeBasic>::destroy();
    headingText = nullptr;
    keyboardText = nullptr;
    sprites = nullptr;
    bg = nullptr;
}

} // namespace game
