#pragma once
#include <memory>
#include <string>

#include "engine/core/base/IFeDestroyable.h"
#include "engine/debug/icons/DebuggerIcon.h"
#include "platform/display/Sprite.h"

namespace platform {
class BitmapData;
}

namespace feather {

class FeSystemButton;
class Interaction;

// A tool of the interaction window: a name, an optional toggle button shown in the window, an optional
// cursor picture and the window that owns it (its brain), with hooks the window calls. A tool itself
// is never shown, only its button.
class Tool : public platform::Sprite, public IFeDestroyable {
public:
    Tool() = default;

    std::shared_ptr<FeSystemButton> button;
    std::shared_ptr<platform::BitmapData> cursor;
    std::string _name = "(Unknown tool)";
    // The owning window; null until init, and again once the window lets the tool go.
    Interaction* _brain = nullptr;

    // Derived tools call it first; returns the tool itself.
    virtual Tool* init(Interaction* brain);
    virtual void update() {}
    virtual void draw() {}
    virtual void activate() {}
    virtual void deactivate() {}
    void destroy() override {}
    // The window's active tool is this one, and the window is shown.
    virtual bool isActive();
    // A toggle button with a new picture of the class that makes this tool active; it starts dimmed.
    virtual void setButton(const DebuggerIconClass& icon);
    // Also registered with the window as the cursor picture under this tool's name.
    virtual void setCursor(const std::shared_ptr<platform::BitmapData>& icon);
    // A click makes this tool active; a second one leaves no tool active.
    virtual void onButtonClicked();
    virtual std::string getName();
};

} // namespace feather
