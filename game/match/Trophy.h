/*
 * An Item that adds nothing but its own constructor's setup.
 */
#pragma once
#include "game/match/Item.h"

namespace game {

class Trophy : public Item {
public:
    Trophy(double x = 0, double y = 0);
    ~Trophy() override = default;
};

} // namespace game
