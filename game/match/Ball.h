/*
 * Declares an Item with its own constructor settings and update step.
 */
#pragma once
#include "game/match/Item.h"

namespace game {

class Ball : public Item {
public:
    Ball(double x = 0, double y = 0);
    ~Ball() override = default;

    void update(double elapsed) override;
};

} // namespace game
