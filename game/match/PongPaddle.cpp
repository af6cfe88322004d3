/*
 * Moves a paddle up and down in bounded steps, one per frame. Without an owner, update() steers
 * toward the closest item near its half; once addPlayer() has taken a bird in, that bird's keys
 * steer instead, until exitPlayer() sends it back out. Both ways end in move(), which refuses a
 * step into a bird, an item or the court. Groups, court and owner are held weakly, so an expired
 * one is skipped.
 */
#include "game/match/PongPaddle.h"

#include <algorithm>
#include <cmath>

#include "engine/core/base/FeG.h"
#include "engine/input/FeInputStatus.h"
#include "engine/input/gamepad/FeGamepadManager.h"
#include "engine/math/FePoint.h"
#include "engine/tile/FeTilemap.h"
#include "game/match/Item.h"
#include "game/match/MemberAt.h"
#include "game/match/Player.h"

namespace game {

using feather::FeG;

PongPaddle::PongPaddle(double x, double y) : ExtendedSprite(x, y) {
    flashesInPlay = true;
    moveSpeed = 5;
    power = 25;
    maxVelocity->y = 400;
}

void PongPaddle::update(double elapsed) {
    // The paddle travels by set_y() in move(), so leftover vertical speed is cleared before the
    // base update can carry it further.
    velocity->y = 0;
    auto item = getClosestItem();
    auto bird = owner.lock();
    if (item && !bird) {
        feather::FePoint a, b;
        getGraphicMidpoint(&a);
        item->getGraphicMidpoint(&b);
        const double W = FeG::width;
        // The zones overlap in the middle fifth: at width 1000 a left paddle follows items left of
        // 600, a right one those right of 400.
        const bool follows = (a.x < W * 0.5 && b.x < W * 0.6) || (a.x > W * 0.5 && b.x > W * 0.4);
        // An item 2 pixels below gives 0.4, a step of exactly 2, so the paddle does not overshoot;
        // one 50 below is clamped to 1, a step of 5.
        if (follows) move(-std::clamp((a.y - b.y) / moveSpeed, -1.0, 1.0));
    } else if (bird) {
        updateInput();
    }
    ExtendedSprite::update(elapsed);
}

std::shared_ptr<Item> PongPaddle::getClosestItem() {
    auto group = items.lock();
    if (!group) return nullptr;
    std::shared_ptr<Item> best;
    double bestDistance = 999999;
    feather::FePoint a, b;
    getScreenPosition(&a);
    for (int32_t i = 0; i < group->length; ++i) {
        auto item = memberAt(*group, i);
        if (!item) continue;
        item->getScreenPosition(&b);
        const double d = std::hypot(a.x - b.x, a.y - b.y);
        if (d < bestDistance) {
            bestDistance = d;
            best = item;
        }
    }
    return best;
}

// The full step is tested before it is taken; if blocked, the paddle stays put and no shorter step
// is tried.
void PongPaddle::move(double direction) {
    const double d = moveSpeed * direction;
    if (auto birds = players.lock(); birds && overlapsAt(x, y + d, birds)) return;
    if (auto loose = items.lock(); loose && overlapsAt(x, y + d, loose)) return;
    if (auto court = map.lock(); court && overlapsAt(x, y + d, court)) return;
    set_y(y + d);
}

void PongPaddle::addPlayer(const std::shared_ptr<Player>& bird) {
    if (!bird) return;
    owner = bird;
    controller = bird->controller;
    gamePadID = bird->gamePadID;
    input = bird->input;
    bird->x = -1000;
    bird->y = -1000;
    bird->kill();
}

void PongPaddle::exitPlayer() {
    auto bird = owner.lock();
    if (!bird) return;
    feather::FePoint m;
    getMidpoint(&m);
    // Measured against the paddle's height on screen and half the game's width, as the paddle always has.
    if (FeG::width * 0.5 > y)
        m.x -= 2 * width;
    else
        m.x += 2 * width;
    bird->setPosition(m.x, m.y);
    // Must precede boost(), which launches along the angle: here the bird leaves straight up at
    // (0, -100).
    bird->set_angle(0);
    bird->revive();
    bird->temporaryDisable();
    bird->boost(100);
    owner.reset();
}

void PongPaddle::updateInput() {
    if (controller == Controller::KEYBOARD || controller == Controller::BOTH) keyboardControls();
    if (controller == Controller::GAMEPAD || controller == Controller::BOTH) {
        gamePad = FeG::gamepads ? FeG::gamepads->getByID(gamePadID) : nullptr;
        if (gamePad) gamepadControls();
    }
}

void PongPaddle::keyboardControls() {
    if (input == nullptr) return;
    if (input->pressed(Action::UP))
        move(-1);
    else if (input->pressed(Action::DOWN))
        move(1);
    if (input->any({Action::ACTION2, Action::ACTION2B, Action::ACTION2C},
                   feather::FeInputStatus::JUST_RELEASED))
        exitPlayer();
}

void PongPaddle::gamepadControls() {}

} // namespace game
