#include "game/match/Item.h"

namespace game {

Item::Item(double x, double y) : ExtendedSprite(x, y) {}
void Item::update(double elapsed) {
    ExtendedSprite::update(elapsed);
}
void Item::removeOwner() {
    owner.reset();
}
void Item::dampenSpeed() {}
void Item::randomLaunch() {}

} // namespace game
