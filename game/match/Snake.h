/*
 * An Item set apart only by what its constructor sets up.
 */
#pragma once
#include "game/match/Item.h"

namespace game {

class Snake : public Item {
public:
    Snake(double x = 0, double y = 0);
    ~Snake() override = default;
};

} // namespace game
