#include "game/match/Trophy.h"

namespace game {

Trophy::Trophy(double x, double y) : Item(x, y) {}

} // namespace game
