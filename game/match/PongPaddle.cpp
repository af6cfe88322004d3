#include "game/match/PongPaddle.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FeG.h"
#include "engine/input/FeKey.h"
#include "engine/input/FeKeyboard.h"
#include "engine/input/gamepad/FeGamepadManager.h"
#include "engine/math/FePoint.h"
#include "engine/tile/FeTilemap.h"
#include "game/match/Item.h"
#include "game/match/MemberAt.h"
#include "game/match/Player.h"

namespace game {

using feather::FeG;

PongPaddle::PongPaddle(double x, double y) : ExtendedSprite(x, y) {
    moveSpeed = 5;
    power = 25;
    maxVelocity->y = 400;
}

void PongPaddle::update(double elapsed) {
    velocity->y = 0;
    auto item = getClosestItem();
    auto bird = owner.lock();
    if (item && !bird) {
        auto a = getGraphicMidpoint();
        auto b = item->getGraphicMidpoint();
        const double W = FeG::width;
        const bool follows = (a->x < W * 0.5 && b->x < W * 0.6) || (a->x > W * 0.5 && b->x > W * 0.4);
        if (follows) move(-std::clamp((a->y - b->y) / moveSpeed, -1.0, 1.0));
        a->put();
        b->put();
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
    auto a = feather::FePoint::get();
    auto b = feather::FePoint::get();
    getScreenPosition(a);
    for (int32_t i = 0; i < group->length; ++i) {
        auto item = memberAt(*group, i);
        if (!item) continue;
        item->getScreenPosition(b);
        const double d = std::hypot(a->x - b->x, a->y - b->y);
        if (d < bestDistance) {
            bestDistance = d;
            best = item;
        }
    }
    a->put();
    b->put();
    return best;
}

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
    // The registry's ordered maps can be copied but not assigned.
    input.reset();
    if (bird->input) input.emplace(*bird->input);
    bird->x = -1000;
    bird->y = -1000;
    bird->kill();
}

void PongPaddle::exitPlayer() {
    auto bird = owner.lock();
    if (!bird) return;
    auto m = getMidpoint();
    // Measured against the paddle's height on screen and half the game's width, as the paddle always has.
    if (FeG::width * 0.5 > y)
        m->x -= 2 * width;
    else
        m->x += 2 * width;
    bird->setPosition(m->x, m->y);
    m->put();
    bird->set_angle(0);
    bird->revive();
    bird->temporaryDisable();
    bird->boost(100);
    owner.reset();
}

void PongPaddle::updateInput() {
    if (controller == "keyboard" || controller == "both") keyboardControls();
    if (controller == "gamepad" || controller == "both") {
        gamePad = FeG::gamepads ? FeG::gamepads->getByID(gamePadID) : nullptr;
        if (gamePad) gamepadControls();
    }
}

namespace {
int keyFor(const std::optional<Reg::StringMap>& input, const std::string& action) {
    if (!input) return -1;
    auto it = input->find(action);
    return it == input->end() ? -1 : feather::FeKey::fromString(it->second);
}
} // namespace

void PongPaddle::keyboardControls() {
    if (!FeG::keys) return;
    const int pressed = 1;
    if (FeG::keys->checkKeyArrayState(std::vector<int>{keyFor(input, "up")}, pressed))
        move(-1);
    else if (FeG::keys->checkKeyArrayState(std::vector<int>{keyFor(input, "down")}, pressed))
        move(1);
    if (FeG::keys->anyJustReleased(
            std::vector<int>{keyFor(input, "action2"), keyFor(input, "action2b"), keyFor(input, "action2c")}))
        exitPlayer();
}

void PongPaddle::gamepadControls() {}

} // namespace game
