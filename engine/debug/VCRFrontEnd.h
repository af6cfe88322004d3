#pragma once

namespace feather {

// Pausing and single-stepping the game. The game object reads both flags every frame: while paused it
// skips frames, unless a step was requested (one frame runs and the request is cleared) or a state
// switch is waiting. Nothing in the game pauses, so every frame runs.
class VCRFrontEnd {
public:
    virtual ~VCRFrontEnd() = default;

    bool paused = false;
    bool stepRequested = false;

    // Shows the operating system's pointer while paused, unless the engine's mouse uses it anyway.
    virtual void pause();
    virtual void resume();
};

} // namespace feather
