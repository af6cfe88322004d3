#pragma once
#include "engine/core/base/IFeDestroyable.h"
#include "platform/display/EventDispatcher.h"
#include "platform/display/Sprite.h"

#include <functional>
#include <memory>

namespace platform {
class Bitmap;
class BitmapData;
class Event;
} // namespace platform

namespace feather {

// The small icon button of the engine's own overlay tools: a platform display object that reacts to the
// mouse events delivered to itself, dims while the pointer is over it and, in toggle mode, shows its
// on/off state by its opacity.
class FeSystemButton : public platform::Sprite, public IFeDestroyable {
public:
    explicit FeSystemButton(const std::shared_ptr<platform::BitmapData>& Icon = nullptr,
                            std::function<void()> UpHandler = nullptr, bool ToggleMode = false);
    ~FeSystemButton() override = default;

    std::function<void()> upHandler;
    bool enabled = true;
    bool toggleMode = false;
    bool toggled = false;

    virtual void changeIcon(const std::shared_ptr<platform::BitmapData>& Icon);
    void destroy() override;
    virtual void onMouseUp(platform::Event& event);
    virtual void onMouseDown(platform::Event& event);
    virtual void onMouseOver(platform::Event& event);
    virtual void onMouseOut(platform::Event& event);
    virtual bool set_toggled(bool value);

    std::shared_ptr<platform::Bitmap> get_icon() const { return _icon; }
    bool get_mouseDown() const { return _mouseDown; }

private:
    std::shared_ptr<platform::Bitmap> _icon;
    bool _mouseDown = false;
    platform::ListenerId _upId = 0;
    platform::ListenerId _downId = 0;
    platform::ListenerId _outId = 0;
    platform::ListenerId _overId = 0;
};

} // namespace feather
