#pragma once
#include "engine/input/IFeInputManager.h"

namespace feather {

class FeGamepadManager : public IFeInputManager {
public:
    FeGamepadManager() = default;
    void reset() override {}
    void update() override {}
    void onFocus() override {}
    void onFocusLost() override { reset(); }
    void destroy() override {}
};

} // namespace feather
