#pragma once
#include "engine/input/FeIdleInputManager.h"

#include <vector>

namespace feather {

// The base of key-driven managers. While disabled the platform's key events are ignored.
class FeKeyManager : public FeIdleInputManager {
public:
    bool enabled = true;

    // Whether any of the key codes went down this frame. Nothing reads the keys yet, so none did.
    virtual bool anyJustPressed(const std::vector<int>& /*KeyArray*/) { return false; }
};

} // namespace feather
