#pragma once
#include <cstdint>
#include <memory>

#include "platform/display/Sprite.h"

namespace feather {

class FeSoundTray;
class FeTypedGroupBase;

// The game object as the subsystems below it see it. The game object (FeGame) runs every subsystem and
// so stands above them all; what they read of it lives here instead: the display object whose
// coordinates are the game area (the mouse and touches read positions relative to it, the cameras join
// its display list below the input container, the scale mode and the volume tray place things by it),
// the game's clock and its volume tray. FeG.init binds the running game as FeG.gameArea.
class FeGameArea : public platform::Sprite {
public:
    ~FeGameArea() override;

    // Milliseconds since the game started, as of the current step.
    std::int32_t ticks = 0;
    // The top child of the game area: the mouse cursor's container; cameras go below it.
    std::shared_ptr<platform::Sprite> _inputContainer;
    // The volume tray, which the sound front end shows when the volume changes.
    std::shared_ptr<FeSoundTray> soundTray;
    // The state being played, as a group: the debugger's tools pick and erase its members.
    virtual std::shared_ptr<FeTypedGroupBase> currentState() const { return nullptr; }
};

} // namespace feather
