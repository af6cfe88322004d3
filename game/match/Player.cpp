#include "game/match/Player.h"

#include "game/match/AimLine.h"
#include "game/match/Pass.h"
#include "game/match/Tackle.h"

namespace game {

Player::Player(double X, double Y, const std::string& TeamName, uint32_t TeamColour,
               const std::optional<std::string>& Controller, const StringMap& Graphics, PlayState* PlayState,
               const BirdData& BirdData)
    : feather::FeSprite(X, Y), controller(Controller), teamColour(TeamColour), teamName(TeamName) {
    (void)Graphics;
    (void)PlayState;
    (void)BirdData;
}

Player::~Player() = default;

void Player::destroy() {
    feather::FeSprite::destroy();
}
void Player::kill() {
    feather::FeSprite::kill();
}
void Player::revive() {
    feather::FeSprite::revive();
}
void Player::update(double elapsed) {
    feather::FeSprite::update(elapsed);
}
void Player::flash(double) {}
void Player::initBirdData(const BirdData&) {}
void Player::loadBirdGraphic(const std::string&) {}
void Player::stun(double) {}
void Player::boost(double, double) {}
void Player::teleport(double) {}
void Player::setSlowed(bool Value) {
    slowed = Value;
}
void Player::setDirection(const std::string&) {}
void Player::rotate(double) {}
void Player::flap(double) {}
void Player::noFlap() {}
void Player::carry(const std::shared_ptr<Item>& Item) {
    carrying = Item;
}
void Player::temporaryDisable() {}
void Player::drop() {
    carrying = nullptr;
}
void Player::gamepadControls() {}
void Player::keyboardControls() {}
void Player::updateInput() {}
void Player::updateCarrying() {}
void Player::dampenVelocity() {}
void Player::updateLegs() {}
PlayState* Player::match() const {
    return nullptr;
}

} // namespace game
