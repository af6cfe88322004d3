#pragma once
#include "platform/display/Sprite.h"

namespace feather {

// The debugger overlay: an empty display sprite. Its windows, buttons and layout are not part of this
// build, and nothing creates one; a window may still be added to one by whoever builds a debugger.
class FeDebugger : public platform::Sprite {
public:
    FeDebugger() = default;
};

} // namespace feather
