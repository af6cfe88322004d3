/*
 * Turns one player's device presses into calls on the court selection screen. A frame runs from
 * update to updateInput, which hands over to the keyboard reader, the pad reader or both,
 * depending on the controller. The cursor keeps no position of its own: the screen holds the
 * selected entry, so several selectors can push the same one.
 */
#include "game/screens/LevelSelector.h"

#include <vector>

#include "engine/core/base/FeG.h"
#include "engine/input/FeInputStatus.h"
#include "engine/input/gamepad/FeGamepad.h"
#include "engine/input/gamepad/FeGamepadInputID.h"
#include "engine/input/gamepad/FeGamepadManager.h"
#include "game/core/KeyMap.h"
#include "game/core/Reg.h"
#include "game/screens/LevelSelectState.h"

namespace game {

using feather::FeG;
using feather::FeGamepadInputID;

// The screen is kept as a raw pointer, so this object neither owns it nor extends its life; the
// readers test it for null before calling it.
LevelSelector::LevelSelector(Controller Controller_, LevelSelectState* LevelSelectState_)
    : controller(Controller_), levelSelectState(LevelSelectState_) {
    // BOTH takes the keyboard map, because the pad is read directly and not through `input`. A
    // controller outside these three leaves `input` null.
    if (controller == Controller::KEYBOARD || controller == Controller::BOTH)
        input = &Reg::keyboardInput;
    else if (controller == Controller::GAMEPAD)
        input = &Reg::gamepadInput;
}

void LevelSelector::update(double) {
    updateInput();
}

// With BOTH, the keyboard is read before the pad in the same frame, so a press on each can move
// the cursor twice.
void LevelSelector::updateInput() {
    if (controller == Controller::KEYBOARD || controller == Controller::BOTH) keyboardControls();
    if (controller == Controller::GAMEPAD || controller == Controller::BOTH) {
        // Looked up afresh every frame: a pad that went leaves the cursor reading nothing until a pad
        // takes its number again.
        gamePad = FeG::gamepads ? FeG::gamepads->getByID(gamePadID) : nullptr;
        if (gamePad) gamepadControls();
    }
}

void LevelSelector::move(Direction direction) {
    if (levelSelectState) levelSelectState->changePosition(direction);
}

void LevelSelector::keyboardControls() {
    if (input == nullptr || levelSelectState == nullptr) return;
    // The horizontal and vertical pairs are tested apart, so LEFT and UP pressed in one frame give
    // two moves, a diagonal step. Within a pair the first test wins: LEFT with RIGHT goes left.
    if (input->justPressed(Action::LEFT))
        levelSelectState->changePosition(Direction::LEFT);
    else if (input->justPressed(Action::RIGHT))
        levelSelectState->changePosition(Direction::RIGHT);
    if (input->justPressed(Action::UP))
        levelSelectState->changePosition(Direction::UP);
    else if (input->justPressed(Action::DOWN))
        levelSelectState->changePosition(Direction::DOWN);
    // Read after the moves, so a direction and a choice pressed in one frame choose the entry just
    // reached.
    if (input->any({Action::ACTION1, Action::START}, feather::FeInputStatus::JUST_PRESSED))
        levelSelectState->mainButtonPressed();
    if (input->any({Action::ACTION2, Action::ACTION2B, Action::ACTION2C, Action::ESCAPE},
                   feather::FeInputStatus::JUST_PRESSED))
        levelSelectState->goBack();
}

void LevelSelector::gamepadControls() {
    // The lists are static, so they are built on the first call and shared by all selectors
    // afterwards.
    static const std::vector<int> up{FeGamepadInputID::LEFT_STICK_DIGITAL_UP, FeGamepadInputID::DPAD_UP};
    static const std::vector<int> down{FeGamepadInputID::LEFT_STICK_DIGITAL_DOWN,
                                       FeGamepadInputID::DPAD_DOWN};
    static const std::vector<int> left{FeGamepadInputID::LEFT_STICK_DIGITAL_LEFT,
                                       FeGamepadInputID::DPAD_LEFT};
    static const std::vector<int> right{FeGamepadInputID::LEFT_STICK_DIGITAL_RIGHT,
                                        FeGamepadInputID::DPAD_RIGHT};
    static const std::vector<int> choose{FeGamepadInputID::A, FeGamepadInputID::START};
    static const std::vector<int> back{FeGamepadInputID::BACK, FeGamepadInputID::B};
    // The screen may leave while the cursor reads: keep the pad for the rest of this frame's reading.
    const std::shared_ptr<feather::FeGamepad> pad = gamePad;
    if (!pad || levelSelectState == nullptr) return;
    // Same order as the keyboard reader, except that the vertical pair comes first; stick and
    // d-pad count as one direction, so pressing both moves a single cell.
    if (pad->anyJustPressed(up))
        move(Direction::UP);
    else if (pad->anyJustPressed(down))
        move(Direction::DOWN);
    if (pad->anyJustPressed(left))
        move(Direction::LEFT);
    else if (pad->anyJustPressed(right))
        move(Direction::RIGHT);
    if (pad->anyJustPressed(choose)) levelSelectState->mainButtonPressed();
    if (pad->anyJustPressed(back)) levelSelectState->goBack();
}

} // namespace game
