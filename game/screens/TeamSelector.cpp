/*
 * Turns one player's device input into a place on the yellow side, the pink side or in the middle,
 * and shows the result. Input flows from updateInput through the keyboard or pad reader to move,
 * which steps one column at a time. Both move and assignToTeam end in updatePosition, the one
 * place where side, picture, angle and x change together. That method also has the screen renumber
 * the birds, so a row and its TeamSelectState call each other. The row writes its slot's enabled
 * flag directly and leaves the other slot fields to the screen.
 */
#include "game/screens/TeamSelector.h"

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/base/FeG.h"
#include "engine/graphics/animation/FeAnimationController.h"
#include "engine/input/gamepad/FeGamepad.h"
#include "engine/input/gamepad/FeGamepadInputID.h"
#include "engine/input/gamepad/FeGamepadManager.h"
#include "engine/math/FePoint.h"
#include "engine/sound/SoundFrontEnd.h"
#include "engine/tweens/FeEase.h"
#include "engine/tweens/FeTween.h"
#include "engine/tweens/FeTweenOptions.h"
#include "engine/tweens/VarTween.h"
#include "game/core/KeyMap.h"
#include "game/core/Reg.h"
#include "game/match/StarEffect.h"
#include "game/screens/TeamSelectState.h"

namespace game {

using feather::FeG;
using feather::FeGamepadInputID;

namespace {

// The joining sound's pick lies outside the engine's seeded generator, so it never shifts a match's
// random sequence.
int joiningSoundNumber() {
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    // The draw lies in [0, 1), so 0.3 gives ceil(1.2) = 2 and the results run from 1 to 4. An
    // exact 0 would give 0 and is raised to 1 below.
    const int n = static_cast<int>(std::ceil(4 * uniform(generator)));
    return n < 1 ? 1 : n;
}

// The stick and the direction pad count alike, and the list is built once, on first use.
const std::vector<int>& padLeft() {
    static const std::vector<int> ids{FeGamepadInputID::LEFT_STICK_DIGITAL_LEFT, FeGamepadInputID::DPAD_LEFT};
    return ids;
}
const std::vector<int>& padRight() {
    static const std::vector<int> ids{FeGamepadInputID::LEFT_STICK_DIGITAL_RIGHT,
                                      FeGamepadInputID::DPAD_RIGHT};
    return ids;
}
const std::vector<int>& padStart() {
    static const std::vector<int> ids{FeGamepadInputID::START};
    return ids;
}
const std::vector<int>& padBack() {
    static const std::vector<int> ids{FeGamepadInputID::BACK, FeGamepadInputID::B};
    return ids;
}

} // namespace

TeamSelector::TeamSelector(double X, double Y, std::int32_t GamepadID, TeamSelectState* TeamSelectState_)
    : ExtendedSprite(X, Y), gamepadID(GamepadID), teamSelectState(TeamSelectState_) {
    // Without a slot the row keeps its defaults: a pad row with no key map and picture number 0.
    if (const PlayerSlot* own = slot()) {
        controller = own->controller;
        if (controller == Controller::KEYBOARD)
            input = &Reg::keyboardInput;
        else if (controller == Controller::GAMEPAD)
            input = &Reg::gamepadInput;
        // A row built for both devices reads the keyboard through the keyboard's own map.
        else if (controller == Controller::BOTH)
            input = &Reg::keyboardInput;
        assetID = own->assetID;
    }
    if (scale) scale->set(Reg::assetScale, Reg::assetScale);
    // A row whose slot already has a side joins it as if the player had just moved, with sound and
    // star. updatePosition may run in the constructor because it does not use shared_from_this;
    // wiggle does, and so must not be reached from here.
    assignToTeam(slot() ? slot()->teamName : Team::NONE);
}

// Null when the number has no slot. The pointer goes into Reg::playersData, so look it up for each
// use, as the callers do, and don't keep it.
PlayerSlot* TeamSelector::slot() {
    if (gamepadID < 0 || static_cast<std::size_t>(gamepadID) >= Reg::playersData.size()) return nullptr;
    return &Reg::playersData[static_cast<std::size_t>(gamepadID)];
}

void TeamSelector::update(double) {
    updateInput();
}

void TeamSelector::updateInput() {
    if (controller == Controller::KEYBOARD || controller == Controller::BOTH) keyboardControls();
    if (controller == Controller::GAMEPAD || controller == Controller::BOTH) {
        // Looked up every frame, so a pulled pad becomes null here and is no longer read.
        gamePad = FeG::gamepads ? FeG::gamepads->getByID(gamepadID) : nullptr;
        if (gamePad) gamepadControls();
    }
}

void TeamSelector::keyboardControls() {
    if (input == nullptr) return;
    // Left wins if both are pressed in one frame. Start is tested after the move, so joining and
    // starting in the same frame already counts the new side.
    if (input->justPressed(Action::LEFT))
        move(Direction::LEFT);
    else if (input->justPressed(Action::RIGHT))
        move(Direction::RIGHT);
    if (input->justPressed(Action::START) && teamSelectState) teamSelectState->finish();
    if (input->any({Action::ACTION2, Action::ACTION2B, Action::ACTION2C, Action::ESCAPE},
                   feather::FeInputStatus::JUST_PRESSED) &&
        teamSelectState)
        teamSelectState->back();
}

void TeamSelector::gamepadControls() {
    // The screen may act on the pad (leave, or reassign the row) while the row reads it.
    const std::shared_ptr<feather::FeGamepad> pad = gamePad;
    if (!pad) return;
    if (pad->anyJustPressed(padLeft()))
        move(Direction::LEFT);
    else if (pad->anyJustPressed(padRight()))
        move(Direction::RIGHT);
    if (pad->anyJustPressed(padStart()) && teamSelectState) teamSelectState->finish();
    if (pad->anyJustPressed(padBack()) && teamSelectState) teamSelectState->back();
}

// Crossing from one side to the other takes two presses, through the middle. Pressing outward on a
// side does nothing, and a locked right side answers with a wiggle.
void TeamSelector::move(Direction direction) {
    if (position == Position::RIGHT && direction == Direction::LEFT)
        updatePosition(Position::MIDDLE);
    else if (position == Position::LEFT && direction == Direction::RIGHT)
        updatePosition(Position::MIDDLE);
    else if (position == Position::MIDDLE && direction == Direction::LEFT)
        updatePosition(Position::LEFT);
    else if (position == Position::MIDDLE && direction == Direction::RIGHT) {
        if (rightLocked)
            wiggle();
        else
            updatePosition(Position::RIGHT);
    }
}

// Uses the current picture's width, so call it after the picture has been loaded. On a screen 1920
// wide, a picture 100 wide gets x = 768 - 50 = 718 on the left.
double TeamSelector::xFor(Position p) const {
    const double share = p == Position::LEFT ? 0.4 : p == Position::RIGHT ? 0.6 : 0.5;
    return share * FeG::width - width / 2;
}

// Nudges the row right by 0.005 of the screen's width, 9.6 pixels at 1920, and back, 0.05 seconds
// each way. Both ends are worked out from the middle column and not from the present x, so
// repeated presses don't make the row drift.
void TeamSelector::wiggle() {
    const double x0 = xFor(Position::MIDDLE);
    const double x1 = 0.505 * FeG::width - width / 2;
    if (wiggleTween) wiggleTween->cancel();
    std::weak_ptr<TeamSelector> weak = std::static_pointer_cast<TeamSelector>(shared_from_this());
    feather::FeTweenOptions there;
    there.ease = feather::FeEase::quadInOut;
    there.onComplete = [weak, x0](const std::shared_ptr<feather::FeTween>&) {
        auto self = weak.lock();
        if (!self) return;
        feather::FeTweenOptions back;
        back.ease = feather::FeEase::quadInOut;
        // The return tween replaces the first in wiggleTween, so cancelling that field stops
        // whichever half is running.
        self->wiggleTween = feather::FeTween::tween(self, nlohmann::ordered_json{{"x", x0}}, 0.05, back);
    };
    wiggleTween = feather::FeTween::tween(std::static_pointer_cast<TeamSelector>(shared_from_this()),
                                          nlohmann::ordered_json{{"x", x1}}, 0.05, there);
    if (FeG::sound) FeG::sound->play(REFUSAL_SOUND);
}

void TeamSelector::updatePosition(Position p) {
    // A running wiggle would keep writing x and pull the row away from its new column.
    if (wiggleTween) {
        wiggleTween->cancel();
        wiggleTween = nullptr;
    }
    if (p == Position::MIDDLE) {
        // The row must be off its side before the screen recounts, so that the remaining birds
        // close the gap in their numbers.
        setDisabled();
        teamName = Team::NONE;
        if (teamSelectState) teamSelectState->calculateAssetIDs();
        updateGraphic();
        flipX = false;
        set_angle(0);
        set_x(xFor(p));
    } else {
        const bool left = p == Position::LEFT;
        // The side is set before the recount, which then includes this row and gives it its
        // picture number.
        setEnabled();
        teamColour = left ? Reg::yellow : Reg::pink;
        teamName = left ? Team::YELLOW : Team::PINK;
        if (teamSelectState) teamSelectState->calculateAssetIDs();
        // The recount redraws only rows in the screen's group. This call covers a row still being
        // built or one without a screen; otherwise it finds nothing to change.
        updateGraphic();
        flipX = !left;
        set_angle(left ? 90 : -90);
        // Placed after updateGraphic because xFor needs the new picture's width, and before the
        // star, which is centred on the row.
        set_x(xFor(p));
        if (FeG::sound) FeG::sound->play("hat" + std::to_string(joiningSoundNumber()));
        playStarEffect();
    }
    position = p;
}

void TeamSelector::assignToTeam(Team team) {
    updatePosition(team == Team::YELLOW ? Position::LEFT
                   : team == Team::PINK ? Position::RIGHT
                                        : Position::MIDDLE);
}

// The slot's flag changes together with the row's, without waiting for updatePlayerData.
void TeamSelector::setEnabled() {
    enabled = true;
    if (PlayerSlot* own = slot()) own->enabled = true;
}

void TeamSelector::setDisabled() {
    enabled = false;
    if (PlayerSlot* own = slot()) own->enabled = false;
}

// Restrains only move; assignToTeam can still put the row on the right.
void TeamSelector::lockRightSide() {
    rightLocked = true;
}

// Records the number only; the picture follows at the next updateGraphic.
void TeamSelector::updateAssetID(std::int32_t id) {
    assetID = id;
}

void TeamSelector::updateGraphic() {
    if (enabled) {
        // A bird is loaded again only if its side or number differs from what is shown, which lets
        // the screen call this every frame.
        if (_shown == Picture::BIRD && _shownTeam == teamName && _shownAssetID == assetID) return;
        const std::string path =
            "assets/images/bird" + std::string(toText(teamName)) + std::to_string(assetID) + ".png";
        loadGraphic(path, true, BIRD_FRAME_WIDTH, BIRD_FRAME_HEIGHT);
        if (animation) {
            // The animations are set up again after each load, as they belong to the sheet just
            // loaded: frames 0 and 1 idle, 2 and 3 flap.
            animation->add("idle", std::vector<int32_t>{0, 1}, 5, true);
            animation->add("flap", std::vector<int32_t>{2, 3}, 45, true);
            animation->play("idle");
        }
        _shown = Picture::BIRD;
        _shownTeam = teamName;
        _shownAssetID = assetID;
        return;
    }
    Picture wanted = Picture::NONE;
    const char* path = nullptr;
    // A new Controller value needs its own case here. Without one, path stays null, and a string
    // must not be built from null.
    switch (controller) {
    case Controller::GAMEPAD:
    case Controller::BOTH:
        wanted = Picture::CONTROLLER;
        path = CONTROLLER_PICTURE;
        break;
    case Controller::KEYBOARD:
        wanted = Picture::KEYBOARD;
        path = KEYBOARD_PICTURE;
        break;
    case Controller::AI:
        wanted = Picture::AI;
        path = AI_PICTURE;
        break;
    }
    if (wanted == _shown) return;
    loadGraphic(std::string(path));
    _shown = wanted;
}

void TeamSelector::playStarEffect() {
    if (!teamSelectState) return;
    teamSelectState->add(std::make_shared<StarEffect>(x + width / 2, y + height / 2, teamColour));
}

} // namespace game
