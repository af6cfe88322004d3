#pragma once
#include "engine/core/loop/FeState.h"

namespace game {

// The game's first state. Until the real splash screen lands it shows the game's two team colours
// over the background, so a run can be recognised at a glance.
class SplashState : public feather::FeState {
public:
    SplashState() = default;
    ~SplashState() override = default;

    void create() override;
    void draw() override;
};

} // namespace game
