#include "game/match/Snake.h"

namespace game {

Snake::Snake(double x, double y) : Item(x, y) {}

} // namespace game
