#pragma once
#include "platform/Sprite.h"

namespace feather {

// The translucent overlay with a pause symbol that the game object shows while the window has lost
// focus. It starts invisible and redraws itself for the stage size on `draw`.
class FeFocusLostScreen : public platform::Sprite {
public:
    FeFocusLostScreen();
    ~FeFocusLostScreen() override = default;

    virtual bool set_visible(bool value);
    virtual void draw();
    bool get_visible() const { return visible; }
};

} // namespace feather
