#pragma once
#include <memory>

#include "engine/core/FeBasic.h"

namespace feather {

class FeCamera;

// The tilemap as the core sees it: type code 3, and the listeners through which it learns that the
// game or a camera changed size, so its per-camera buffers are checked at the next draw.
class FeTilemap : public FeBasic {
public:
    FeTilemap();
    ~FeTilemap() override;

    bool _checkBufferChanges = false;

    void destroy() override;

    void onGameResized(int Width, int Height);
    void onCameraChanged(std::shared_ptr<FeCamera> Camera);

private:
    void detachListeners();
    bool _listening = false;
};

} // namespace feather
