#pragma once
#include "engine/objects/FeSprite.h"

namespace game {

// The marker at the centre of the court that spins before a new ball comes out of it.
class BallSpawner : public feather::FeSprite {
public:
    BallSpawner(double x = 0, double y = 0, bool alwaysShow = false);
    ~BallSpawner() override = default;

    bool alwaysShow = false;

    virtual void show();
    virtual void hide();
};

} // namespace game
