/*
 * Turns a window size into the game's size, scale and offset, then moves the game there. onMeasure
 * keeps the steps in order because the two sizes feed the scale and offsets, and the offsets feed
 * the position. An alignment change recomputes only its own axis's offset, from the sizes last
 * stored, and then the position.
 */
#include "engine/core/base/BaseScaleMode.h"

#include <cmath>

#include "engine/core/base/FeG.h"
#include "engine/core/base/FeGameArea.h"
#include "engine/math/FePoint.h"

namespace feather {

namespace {
// The free space split by an alignment; centring rounds up to whole pixels.
double alignedOffset(int alignIndex, double freeSpace) {
    switch (alignIndex) {
    case 0:
        return 0;
    case 1:
        // With 5 pixels free this gives 3; with -5, when the game is larger than the window, it
        // gives -2.
        return std::ceil(freeSpace * 0.5);
    default:
        return freeSpace;
    }
}
} // namespace

BaseScaleMode::BaseScaleMode()
    : deviceSize(FePoint::get()), gameSize(FePoint::get()), scale(FePoint::get()), offset(FePoint::get()) {}

BaseScaleMode::~BaseScaleMode() = default;

void BaseScaleMode::onMeasure(int Width, int Height) {
    // Restored before the steps below, because updateScaleOffset divides by both values.
    FeG::width = FeG::initialWidth;
    FeG::height = FeG::initialHeight;
    updateGameSize(Width, Height);
    updateDeviceSize(Width, Height);
    updateScaleOffset();
    updateGamePosition();
}

void BaseScaleMode::updateGameSize(int Width, int Height) {
    gameSize->set(Width, Height);
}

void BaseScaleMode::updateDeviceSize(int Width, int Height) {
    deviceSize->set(Width, Height);
}

void BaseScaleMode::updateScaleOffset() {
    // With FeG::width 640 and a zoom of 1, a game size 1280 wide gives a scale of 2; a zoom of 2
    // gives 1.
    scale->set_x(gameSize->x / (FeG::width * FeG::initialZoom));
    scale->set_y(gameSize->y / (FeG::height * FeG::initialZoom));
    updateOffsetX();
    updateOffsetY();
}

void BaseScaleMode::updateOffsetX() {
    offset->set_x(alignedOffset(static_cast<int>(horizontalAlign), deviceSize->x - gameSize->x));
}

void BaseScaleMode::updateOffsetY() {
    offset->set_y(alignedOffset(static_cast<int>(verticalAlign), deviceSize->y - gameSize->y));
}

void BaseScaleMode::updateGamePosition() {
    // With no game object to move, the result still stays in `offset`.
    if (FeG::gameArea == nullptr) return;
    FeG::gameArea->x = offset->x;
    FeG::gameArea->y = offset->y;
}

FeHorizontalAlign BaseScaleMode::set_horizontalAlign(FeHorizontalAlign Value) {
    horizontalAlign = Value;
    if (offset != nullptr) {
        updateOffsetX();
        updateGamePosition();
    }
    return Value;
}

FeVerticalAlign BaseScaleMode::set_verticalAlign(FeVerticalAlign Value) {
    verticalAlign = Value;
    if (offset != nullptr) {
        updateOffsetY();
        updateGamePosition();
    }
    return Value;
}

} // namespace feather
