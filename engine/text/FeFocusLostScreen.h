#pragma once
#include "platform/display/Sprite.h"

#include <memory>

namespace feather {

// The overlay the game object shows while the window has lost focus: the stage dimmed, a play sign in the
// middle and the engine's logo, small and faint, in the top-left corner. A plain display object, above
// the cameras. It starts hidden and fits itself to the stage on every `draw`.
class FeFocusLostScreen : public platform::Sprite {
public:
    FeFocusLostScreen();
    ~FeFocusLostScreen() override = default;

    virtual bool set_visible(bool value);
    bool get_visible() const { return visible; }
    virtual void draw();

    std::shared_ptr<platform::Sprite> logo() const { return _logo; }

private:
    std::shared_ptr<platform::Sprite> _logo;
};

} // namespace feather
