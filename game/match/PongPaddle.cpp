#include "game/match/PongPaddle.h"

#include "game/match/Item.h"

namespace game {

PongPaddle::PongPaddle(double x, double y) : ExtendedSprite(x, y) {}
void PongPaddle::update(double elapsed) {
    ExtendedSprite::update(elapsed);
}
std::shared_ptr<Item> PongPaddle::getClosestItem() {
    return nullptr;
}
void PongPaddle::keyboardControls() {}
void PongPaddle::gamepadControls() {}
void PongPaddle::move(double) {}
void PongPaddle::addPlayer(const std::shared_ptr<Player>&) {}
void PongPaddle::exitPlayer() {}
void PongPaddle::updateInput() {}

} // namespace game
