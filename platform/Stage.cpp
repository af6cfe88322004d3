/*
 * Holds the stage's size, frame rate and display state, passing size and display requests to
 * callbacks where set.
 */
#include "platform/Stage.h"
#include <algorithm>

namespace platform {

Stage::Stage(int width, int height, double frameRate, uint32_t color)
    : color(color), _width(std::max(0, width)), _height(std::max(0, height)), _frameRate(frameRate) {
    _stage = this;
}

void Stage::set_frameRate(double fps) {
    // A rate that is not positive would stop the loop's pacing; keep the old one.
    if (fps > 0.0) _frameRate = fps;
}

void Stage::set_displayState(StageDisplayState state) {
    // Repeating the current state sends no second request.
    if (state == _displayState) return;
    _displayState = state;
    if (onDisplayStateRequest) onDisplayStateRequest(state);
}

void Stage::resize(int width, int height) {
    if (onSizeRequest) onSizeRequest(std::max(0, width), std::max(0, height));
    // Applied at once, with or without a callback; resize(-5, 100) gives 0 by 100 and dispatches
    // RESIZE.
    applyWindowSize(width, height);
}

void Stage::applyWindowSize(int width, int height) {
    _width = std::max(0, width);
    _height = std::max(0, height);
    Event event(Event::RESIZE);
    dispatchEvent(event);
}

} // namespace platform
