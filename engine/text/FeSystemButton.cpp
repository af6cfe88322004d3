/*
 * Turns the mouse events of a sprite into an icon button. While enabled, a release that follows a
 * press flips the toggled state and then runs upHandler. The constructor keeps the ids of its four
 * listeners, which destroy needs to remove them.
 */
#include "engine/text/FeSystemButton.h"

#include "platform/display/Bitmap.h"
#include "platform/drawing/BitmapData.h"
#include "platform/input/MouseEvent.h"

namespace feather {

FeSystemButton::FeSystemButton(const std::shared_ptr<platform::BitmapData>& Icon,
                               std::function<void()> UpHandler, bool ToggleMode) {
    if (Icon) changeIcon(Icon);
    upHandler = std::move(UpHandler);
    toggleMode = ToggleMode;
    // The listeners live in this object's own dispatcher, so they never outlive `this`.
    _upId = addEventListener(platform::MouseEvent::MOUSE_UP, [this](platform::Event& e) { onMouseUp(e); });
    _downId =
        addEventListener(platform::MouseEvent::MOUSE_DOWN, [this](platform::Event& e) { onMouseDown(e); });
    _outId = addEventListener(platform::MouseEvent::MOUSE_OUT, [this](platform::Event& e) { onMouseOut(e); });
    _overId =
        addEventListener(platform::MouseEvent::MOUSE_OVER, [this](platform::Event& e) { onMouseOver(e); });
}

void FeSystemButton::changeIcon(const std::shared_ptr<platform::BitmapData>& Icon) {
    if (_icon) removeChild(_icon);
    _icon = std::make_shared<platform::Bitmap>(Icon, false);
    addChild(_icon);
}

void FeSystemButton::destroy() {
    removeEventListener(platform::MouseEvent::MOUSE_UP, _upId);
    removeEventListener(platform::MouseEvent::MOUSE_DOWN, _downId);
    removeEventListener(platform::MouseEvent::MOUSE_OUT, _outId);
    removeEventListener(platform::MouseEvent::MOUSE_OVER, _overId);
    _upId = _downId = _outId = _overId = 0;
    // The icon stays a child; only the reference goes.
    _icon = nullptr;
    upHandler = nullptr;
}

void FeSystemButton::onMouseUp(platform::Event&) {
    // A release counts only after a press on this button, so a press begun elsewhere and released
    // here does nothing.
    if (!enabled || !_mouseDown) return;
    // The state is settled before the handler runs, so the handler sees the new toggled value and
    // no member is touched after it.
    set_toggled(!toggled);
    _mouseDown = false;
    // A copy runs: the handler may destroy this button (a window's close button does), which drops it.
    if (upHandler) {
        std::function<void()> handler = upHandler;
        handler();
    }
}

void FeSystemButton::onMouseDown(platform::Event&) {
    _mouseDown = true;
}

void FeSystemButton::onMouseOver(platform::Event&) {
    // A step relative to the present opacity, which onMouseOut adds back: 1.0 goes to 0.8 and
    // returns.
    alpha -= 0.2;
}

void FeSystemButton::onMouseOut(platform::Event&) {
    alpha += 0.2;
}

bool FeSystemButton::set_toggled(bool value) {
    // Outside toggle mode the flag still changes, but the opacity stays as it was.
    if (toggleMode) alpha = value ? 0.3 : 1.0;
    toggled = value;
    return value;
}

} // namespace feather
