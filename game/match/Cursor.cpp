/*
 * Turns one player's keyboard or pad input into court edits. Each update clears the drawing and
 * erasing flags, reads the device or devices that controller names, and only then moves the
 * palette and brush to the cursor's new position and chooses which picture shows. Both device
 * readers feed the same steps: moveInstantly for a fresh press, move for a held direction, paint
 * for tiles and setTileType for the palette. The mode switch is read even while the cursor is
 * inactive; the other input waits for isActive. The editor is held weakly, so it is locked before
 * use.
 */
#include "game/match/Cursor.h"

#include "engine/core/base/FeG.h"
#include "engine/graphics/animation/FeAnimationController.h"
#include "engine/input/FeInputStatus.h"
#include "engine/input/FeKey.h"
#include "engine/input/FeKeyboard.h"
#include "engine/input/gamepad/FeGamepad.h"
#include "engine/input/gamepad/FeGamepadInputID.h"
#include "engine/input/gamepad/FeGamepadManager.h"
#include "engine/math/FePoint.h"
#include "game/core/Reg.h"
#include "game/match/EditorBrush.h"
#include "game/match/EditorPalette.h"
#include "game/match/EditorState.h"

#include <cmath>
#include <vector>

namespace game {

using feather::FeG;
using feather::FeGamepadInputID;
using feather::FeKey;

namespace {

// The pad inputs a cursor reads, in the lists the gamepad takes, made once.
struct CursorPadInputs {
    std::vector<int> toggle{FeGamepadInputID::Y};
    std::vector<int> stickLeft{FeGamepadInputID::LEFT_STICK_DIGITAL_LEFT};
    std::vector<int> stickRight{FeGamepadInputID::LEFT_STICK_DIGITAL_RIGHT};
    std::vector<int> stickUp{FeGamepadInputID::LEFT_STICK_DIGITAL_UP};
    std::vector<int> stickDown{FeGamepadInputID::LEFT_STICK_DIGITAL_DOWN};
    std::vector<int> start{FeGamepadInputID::START};
    std::vector<int> draw{FeGamepadInputID::A};
    std::vector<int> erase{FeGamepadInputID::X};
    std::vector<int> previousTile{FeGamepadInputID::DPAD_LEFT};
    std::vector<int> nextTile{FeGamepadInputID::DPAD_RIGHT};
    std::vector<int> smaller{FeGamepadInputID::LEFT_SHOULDER};
    std::vector<int> larger{FeGamepadInputID::RIGHT_SHOULDER};
};

// Built at the first call and shared by all cursors, so reading a pad on each update makes no new
// lists.
const CursorPadInputs& cursorPadInputs() {
    static const CursorPadInputs inputs;
    return inputs;
}

} // namespace

Cursor::Cursor(double x, double y, Controller controller_, const std::string& colourName,
               const std::shared_ptr<Player>& player_, const std::shared_ptr<EditorState>& editorState_)
    : ExtendedSprite(x, y), controller(controller_), player(player_), editorState(editorState_) {
    if (controller == Controller::KEYBOARD)
        input = &Reg::keyboardInput;
    else if (controller == Controller::GAMEPAD)
        input = &Reg::gamepadInput;
    loadGraphic("assets/images/cursor" + colourName + ".png", true, FRAME_SIZE, FRAME_SIZE);
    animation->add("idle", std::vector<int32_t>{0, 1}, 5, true);
    animation->play("idle", true);
    scale->set(Reg::assetScale, Reg::assetScale);
    updateHitbox();
    maxVelocity->set(20000, 20000);

    palette = std::make_shared<EditorPalette>(FeG::width * 0.5, FeG::height * 0.5);
    // The brush keeps the cell size handed over here and does not ask the editor again, so the
    // editor's blockSize has to be set before its cursors are made.
    brush = std::make_shared<EditorBrush>(this->x, this->y, blockSize(), colourName);
    if (editorState_) {
        editorState_->add(palette);
        editorState_->add(brush);
    }
}

// Falls back to 15, the brush's own default cell size, once the editor is gone.
int32_t Cursor::blockSize() const {
    auto editor = editorState.lock();
    return editor ? editor->blockSize : 15;
}

void Cursor::enable() {
    isActive = true;
}

void Cursor::disable() {
    isActive = false;
}

// dx and dy count cells: with cells of 15, (-1, 0) moves the cursor 15 to the left. The repeat
// timers used by move are left as they are.
void Cursor::moveInstantly(double dx, double dy) {
    const double bs = blockSize();
    set_x(x + bs * dx);
    set_y(y + bs * dy);
}

// Repeats steps while a direction is held, faster the longer it lasts. Each call takes (|d| - 0.3)
// * 30 * moveTimerAccel off that direction's timer; below zero, the cursor moves one cell and the
// timer refills to 20. A held key gives d = 1: the factor grows from 0.025 to 0.03 on the first
// call, taking 0.63; a full timer runs out on the 11th call, and at factor 1 each call takes 21
// and so steps a cell. Pass 0 or a size above 0.3, as anything between winds the timer up.
void Cursor::move(double dx, double dy) {
    const double bs = blockSize();
    moveTimerAccel = std::min(moveTimerAccel * 1.2, 1.0);
    if (dx > 0) {
        moveTimerRight -= (dx - 0.3) * 30 * moveTimerAccel;
        // Refilling the opposite timer makes a reversal start its count afresh.
        moveTimerLeft = moveTimerMax;
    } else if (dx < 0) {
        moveTimerLeft += (dx + 0.3) * 30 * moveTimerAccel;
        moveTimerRight = moveTimerMax;
    } else {
        moveTimerLeft = moveTimerMax;
        moveTimerRight = moveTimerMax;
    }
    if (moveTimerLeft < 0) {
        set_x(x - bs);
        moveTimerLeft = moveTimerMax;
    }
    if (moveTimerRight < 0) {
        set_x(x + bs);
        moveTimerRight = moveTimerMax;
    }
    if (dy > 0) {
        moveTimerDown -= (dy - 0.3) * 30 * moveTimerAccel;
        moveTimerUp = moveTimerMax;
    } else if (dy < 0) {
        moveTimerUp += (dy + 0.3) * 30 * moveTimerAccel;
        moveTimerDown = moveTimerMax;
    } else {
        moveTimerUp = moveTimerMax;
        moveTimerDown = moveTimerMax;
    }
    if (moveTimerDown < 0) {
        set_y(y + bs);
        moveTimerDown = moveTimerMax;
    }
    if (moveTimerUp < 0) {
        set_y(y - bs);
        moveTimerUp = moveTimerMax;
    }
}

// Wraps at both ends so that stepping with the pad cycles: 0 becomes 5 and 6 becomes 1. Tile types
// start at 1 but palette entries at 0, hence t - 1.
void Cursor::setTileType(int32_t t) {
    if (t < 1) t = 5;
    if (t > 5) t = 1;
    tileType = t;
    if (palette) palette->select(t - 1);
}

// Runs on each update the button is held, so a moving cursor leaves a trail. Without an editor
// nothing is placed, but the palette still starts to fade.
void Cursor::paint(int32_t tile) {
    if (auto editor = editorState.lock()) {
        feather::FePoint mid;
        getMidpoint(&mid);
        editor->placeTile(mid.x, mid.y, brush ? brush->radius : 0, tile);
    }
    if (palette) palette->hide();
}

// A cursor without a key map reads any action as not pressed, so callers need no null check.
bool Cursor::keyJustPressed(Action action) const {
    return input != nullptr && input->justPressed(action);
}

bool Cursor::keyPressed(Action action) const {
    return input != nullptr && input->pressed(action);
}

void Cursor::keyboardControls() {
    auto editor = editorState.lock();
    // Tested before isActive, because an inactive cursor must still be able to ask for the switch.
    if (keyJustPressed(Action::ACTION3) && editor)
        editor->toggleMode(std::static_pointer_cast<Cursor>(shared_from_this()));
    if (!isActive) return;

    double px = 0, py = 0;
    // A fresh press steps one cell at once; from the next update on, the held key feeds the repeat
    // in move. With left and right both held the later test wins, so px ends as 1.
    if (keyJustPressed(Action::LEFT))
        moveInstantly(-1, 0);
    else if (keyPressed(Action::LEFT))
        px = -1;
    if (keyJustPressed(Action::RIGHT))
        moveInstantly(1, 0);
    else if (keyPressed(Action::RIGHT))
        px = 1;
    if (keyJustPressed(Action::UP))
        moveInstantly(0, -1);
    else if (keyPressed(Action::UP))
        py = -1;
    if (keyJustPressed(Action::DOWN))
        moveInstantly(0, 1);
    else if (keyPressed(Action::DOWN))
        py = 1;
    // With no direction held, the repeat speed drops back to its slowest for the next hold.
    if (!keyPressed(Action::UP) && !keyPressed(Action::DOWN) && !keyPressed(Action::LEFT) &&
        !keyPressed(Action::RIGHT))
        moveTimerAccel = moveTimerMinAccel;
    if (px != 0 || py != 0) move(px, py);

    if (keyPressed(Action::ACTION1)) {
        paint(tileType);
        drawing = true;
    }
    if (keyPressed(Action::ACTION2) || keyPressed(Action::ACTION2B) || keyPressed(Action::ACTION2C)) {
        // The tile value -1 stands for erasing. This comes after drawing, so with both keys held
        // the erase is the last call.
        paint(-1);
        erasing = true;
    }
    if (!FeG::keys) return;
    auto& keys = *FeG::keys;
    // The number keys are read straight from the keyboard, outside the key map: key 1 gives tile
    // 1, and so on up to 5.
    const int digits[] = {FeKey::ONE, FeKey::TWO, FeKey::THREE, FeKey::FOUR, FeKey::FIVE};
    for (int i = 0; i < 5; ++i)
        if (keys.checkStatus(digits[i], feather::FeInputStatus::JUST_PRESSED)) setTileType(i + 1);
    if (brush && keys.checkStatus(FeKey::MINUS, feather::FeInputStatus::JUST_PRESSED)) brush->changeSize(-1);
    if (brush && keys.checkStatus(FeKey::PLUS, feather::FeInputStatus::JUST_PRESSED)) brush->changeSize(1);
}

void Cursor::gamepadControls() {
    auto pad = gamePad.lock();
    if (!pad) return;
    const CursorPadInputs& inputs = cursorPadInputs();
    auto editor = editorState.lock();
    if (pad->anyJustPressed(inputs.toggle) && editor)
        editor->toggleMode(std::static_pointer_cast<Cursor>(shared_from_this()));
    if (!isActive) return;

    const double stickX = pad->getXAxis(FeGamepadInputID::LEFT_ANALOG_STICK);
    const double stickY = pad->getYAxis(FeGamepadInputID::LEFT_ANALOG_STICK);
    double px = 0, py = 0;
    // The first match wins, so one axis gets either a single step or a repeat in an update, not
    // both.
    if (pad->anyJustPressed(inputs.stickLeft))
        moveInstantly(-1, 0);
    else if (pad->anyJustPressed(inputs.stickRight))
        moveInstantly(1, 0);
    else if (std::abs(stickX) > 0.3)
        px = stickX;
    if (pad->anyJustPressed(inputs.stickUp))
        moveInstantly(0, -1);
    else if (pad->anyJustPressed(inputs.stickDown))
        moveInstantly(0, 1);
    else if (std::abs(stickY) > 0.3)
        py = stickY;
    // The same 0.3 is subtracted in move, so a stick just past it barely drains the timers: 0.4
    // counts as 0.1, full tilt as 0.7.
    if (std::abs(stickX) <= 0.3 && std::abs(stickY) <= 0.3) moveTimerAccel = moveTimerMinAccel;
    if (px != 0 || py != 0) move(px, py);

    if (pad->anyJustPressed(inputs.start) && editor) editor->pause();
    if (pad->anyPressed(inputs.draw)) {
        paint(tileType);
        drawing = true;
    }
    if (pad->anyPressed(inputs.erase)) {
        paint(-1);
        erasing = true;
    }
    if (pad->anyJustPressed(inputs.previousTile)) setTileType(tileType - 1);
    if (pad->anyJustPressed(inputs.nextTile)) setTileType(tileType + 1);
    if (brush && pad->anyJustPressed(inputs.smaller)) brush->changeSize(-1);
    if (brush && pad->anyJustPressed(inputs.larger)) brush->changeSize(1);
}

void Cursor::updateInput() {
    if (controller == Controller::KEYBOARD || controller == Controller::BOTH) keyboardControls();
    if (controller == Controller::GAMEPAD || controller == Controller::BOTH) {
        // Looked up anew on each update, so the cursor follows whichever pad now answers to the
        // ID, and no pad means no pad input.
        gamePad = FeG::gamepads ? FeG::gamepads->getByID(gamePadID) : nullptr;
        if (!gamePad.expired()) gamepadControls();
    }
}

void Cursor::update(double elapsed) {
    acceleration->set(0, 0);
    moveAccel = moveAccelPassive;
    friction = frictionPassive;
    drawing = false;
    erasing = false;
    // Applied once per update whatever elapsed is: a velocity of 100 becomes 90, then 81.
    velocity->set(velocity->x * friction, velocity->y * friction);

    updateInput();
    ExtendedSprite::update(elapsed);

    if (palette) palette->setPosition(x, y);
    if (brush) brush->setPosition(x, y);
    if (!brush) return;
    // At radius 0 the cursor's own picture marks the cell; from 1 up the brush corners take its
    // place, and an inactive cursor shows neither.
    if (!isActive) {
        brush->hide();
        set_visible(false);
    } else if (brush->radius == 0) {
        brush->hide();
        set_visible(true);
    } else {
        brush->show();
        set_visible(false);
    }
}

void Cursor::destroy() {
    ExtendedSprite::destroy();
    player = nullptr;
    palette = nullptr;
    brush = nullptr;
}

} // namespace game
