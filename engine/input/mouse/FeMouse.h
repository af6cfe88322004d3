#pragma once
#include <any>
#include <memory>
#include <optional>

#include "engine/input/FePointer.h"
#include "engine/input/FeStageListeners.h"
#include "engine/input/IFeInputManager.h"
#include "engine/input/mouse/FeMouseButton.h"

namespace platform {
class Sprite;
class Bitmap;
class BitmapData;
} // namespace platform

namespace feather {

// One frame of mouse state for replays.
struct MouseRecord {
    int x = 0;
    int y = 0;
    int button = 0;
    int wheel = 0;
};

// The engine's one mouse: a pointer following the platform's mouse over the game sprite, three buttons,
// the wheel delta of one step and an optional cursor picture of the engine's own.
class FeMouse : public FePointer, public IFeInputManager {
public:
    bool enabled = true;
    int wheel = 0;
    std::shared_ptr<platform::Sprite> cursorContainer;
    bool visible = true;
    bool useSystemCursor = false;
    std::shared_ptr<FeMouseButton> _leftButton;
    std::shared_ptr<FeMouseButton> _middleButton;
    std::shared_ptr<FeMouseButton> _rightButton;
    std::shared_ptr<platform::Bitmap> _cursor;
    std::shared_ptr<platform::BitmapData> _cursorBitmapData;
    bool _wheelUsed = false;
    bool _visibleWhenFocusLost = true;
    int _lastX = 0;
    int _lastY = 0;
    int _lastWheel = 0;
    int _lastLeftButtonState = 0;

    explicit FeMouse(std::shared_ptr<platform::Sprite> cursorContainer = nullptr);
    ~FeMouse() override;
    FeMouse(const FeMouse&) = delete;
    FeMouse& operator=(const FeMouse&) = delete;

    // The picture: a bitmap, a bitmap data, an asset id (text), or nothing for the default arrow.
    void load(const std::any& graphic = {}, double scale = 1, int xOffset = 0, int yOffset = 0);
    void unload();
    void destroy() override;
    void reset() override;
    void update() override;
    void onFocus() override;
    void onFocusLost() override;
    void onGameStart();
    void onMouseWheel(int delta);
    void onMouseLeave();

    bool get_pressed() const { return _leftButton && _leftButton->get_pressed(); }
    bool get_justPressed() const { return _leftButton && _leftButton->get_justPressed(); }
    bool get_justReleased() const { return _leftButton && _leftButton->get_justReleased(); }
    bool get_pressedRight() const { return _rightButton && _rightButton->get_pressed(); }
    bool get_justPressedRight() const { return _rightButton && _rightButton->get_justPressed(); }
    bool get_justReleasedRight() const { return _rightButton && _rightButton->get_justReleased(); }
    bool get_pressedMiddle() const { return _middleButton && _middleButton->get_pressed(); }
    bool get_justPressedMiddle() const { return _middleButton && _middleButton->get_justPressed(); }
    bool get_justReleasedMiddle() const { return _middleButton && _middleButton->get_justReleased(); }

    void showSystemCursor();
    void hideSystemCursor();
    bool set_useSystemCursor(bool value);
    void showCursor();
    void hideCursor();
    bool set_visible(bool value);

    std::optional<MouseRecord> record();
    void playback(const MouseRecord& record);

    // The screen position the game sprite's mouse has right now, without touching the stored one.
    FePoint* currentScreenPosition(FePoint* point);

private:
    void setContainerVisible(bool value);
    bool _listening = false;
    bool _destroyed = false;
    FeStageListeners _stageListeners;
};

} // namespace feather
