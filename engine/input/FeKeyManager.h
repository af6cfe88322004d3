#pragma once
#include "engine/input/FeIdleInputManager.h"

namespace feather {

// The base of key-driven managers. While disabled the platform's key events are ignored.
class FeKeyManager : public FeIdleInputManager {
public:
    bool enabled = true;
};

} // namespace feather
