#pragma once
#include "engine/core/loop/FeState.h"

namespace game {

// One animated page naming who made the game and what it is made with; any key or pad press fades back
// to the title screen.
class CreditsState : public feather::FeState {
public:
    static constexpr const char* PICTURE = "assets/images/credits.png";

    CreditsState() = default;
    ~CreditsState() override = default;

    void create() override;
    void update(double elapsed) override;
    // Fades out and then opens the title screen. Each call starts the fade afresh, so every new press
    // keeps the page up for another half second.
    virtual void skip();
};

} // namespace game
