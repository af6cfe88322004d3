#pragma once
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/StageAlign.h"
#include "platform/display/StageDisplayState.h"
#include "platform/display/StageScaleMode.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

class MouseEvent;

// The root of the display list. Its size follows the window (or the headless surface).
class Stage : public DisplayObjectContainer {
public:
    Stage(int width, int height, double frameRate, uint32_t color);

    StageAlign align = StageAlign::TOP_LEFT;
    StageScaleMode scaleMode = StageScaleMode::NO_SCALE;
    // Background, 0xRRGGBB.
    uint32_t color = 0;

    int get_stageWidth() const { return _width; }
    int get_stageHeight() const { return _height; }
    double get_frameRate() const { return _frameRate; }
    void set_frameRate(double fps);
    StageDisplayState get_displayState() const { return _displayState; }
    void set_displayState(StageDisplayState state);
    // Sets the size and dispatches "resize".
    void resize(int width, int height);

    // Latest pointer position in stage pixels.
    double mouseStageX = 0.0;
    double mouseStageY = 0.0;

    // Lets the running backend follow size and full-screen changes; set by the application.
    std::function<void(int, int)> onSizeRequest;
    std::function<void(StageDisplayState)> onDisplayStateRequest;

    // Called by the backend when the window changed size by itself: no request goes back to it.
    void applyWindowSize(int width, int height);

    bool isInteractive() const override { return true; }
    // The object that a pointer event at this stage position goes to: the deepest visible interactive
    // object whose drawing (or a non-interactive child's) covers it, else the stage itself.
    std::shared_ptr<DisplayObject> hitTarget(double stageX, double stageY);
    // Delivers a pointer event at its stage position: first "mouseOut" and "mouseOver" when the object
    // under the pointer changed, then the event itself to that object and on up through its parents to
    // the stage, until a listener stops its propagation.
    void dispatchPointerEvent(MouseEvent& event);

private:
    int _width;
    int _height;
    double _frameRate;
    StageDisplayState _displayState = StageDisplayState::NORMAL;

    void bubble(Event& event, const std::shared_ptr<DisplayObject>& target);
    std::weak_ptr<DisplayObject> _pointerOver;
    // Reused by every delivery so that a moving pointer allocates nothing; a delivery started from a
    // listener (a nested one) takes a list of its own.
    std::vector<std::shared_ptr<DisplayObject>> _path;
    int _deliveryDepth = 0;
};

} // namespace platform
