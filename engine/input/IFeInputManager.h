#pragma once
#include "engine/core/base/IFeDestroyable.h"

namespace feather {

// What the frame loop and the input front end ask of every input manager.
class IFeInputManager : public IFeDestroyable {
public:
    virtual void reset() = 0;
    virtual void update() = 0;
    virtual void onFocus() = 0;
    virtual void onFocusLost() = 0;
};

} // namespace feather
