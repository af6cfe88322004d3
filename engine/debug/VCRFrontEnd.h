#pragma once

namespace feather {

// Replay control. Nothing in this build pauses or steps, so both flags stay false and every frame runs.
class VCRFrontEnd {
public:
    bool paused = false;
    bool stepRequested = false;
};

} // namespace feather
