#pragma once
#include "engine/input/IFeInputManager.h"

namespace feather {

// An input manager that reads nothing yet: the devices that build on it replace these steps with
// their own. Losing focus still resets, as every manager must.
class FeIdleInputManager : public IFeInputManager {
public:
    void reset() override {}
    void update() override {}
    void onFocus() override {}
    void onFocusLost() override { reset(); }
    void destroy() override {}
};

} // namespace feather
