#pragma once
#include "engine/input/IFeInputManager.h"

namespace feather {

class FeTouchManager : public IFeInputManager {
public:
    FeTouchManager() = default;
    void reset() override {}
    void update() override {}
    void onFocus() override {}
    void onFocusLost() override { reset(); }
    void destroy() override {}
};

} // namespace feather
