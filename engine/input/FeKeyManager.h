#pragma once
#include "engine/input/IFeInputManager.h"

namespace feather {

// The base of key-driven managers. While disabled the platform's key events are ignored.
class FeKeyManager : public IFeInputManager {
public:
    bool enabled = true;

    void reset() override {}
    void update() override {}
    void onFocus() override {}
    void onFocusLost() override { reset(); }
    void destroy() override {}
};

} // namespace feather
