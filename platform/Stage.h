#pragma once
#include "platform/DisplayObjectContainer.h"
#include "platform/StageAlign.h"
#include "platform/StageDisplayState.h"
#include "platform/StageScaleMode.h"
#include <cstdint>
#include <functional>

namespace platform {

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

private:
    int _width;
    int _height;
    double _frameRate;
    StageDisplayState _displayState = StageDisplayState::NORMAL;
};

} // namespace platform
