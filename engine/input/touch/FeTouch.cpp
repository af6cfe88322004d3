/*
 * Ties a pointer, an input and a press record to one finger. A stage position is converted to game
 * area coordinates before the pointer's positions are refreshed, and a press stores the resulting
 * screen position.
 */
#include "engine/input/touch/FeTouch.h"

#include "engine/core/base/FeG.h"
#include "engine/core/base/FeGameArea.h"
#include "engine/math/FePoint.h"

namespace feather {

FeTouch::FeTouch(int x, int y, int pointID) : input(pointID) {
    setXY(x, y);
}

void FeTouch::setXY(int x, int y) {
    flashPoint = platform::Point(x, y);
    // Without a game area the stage coordinates are used unconverted.
    if (FeG::gameArea) flashPoint = FeG::gameArea->globalToLocal(flashPoint);
    setGlobalFromGameArea(flashPoint.x, flashPoint.y);
    updatePositions();
}

void FeTouch::recycle(int x, int y, int pointID) {
    setXY(x, y);
    input.ID = pointID;
    input.reset();
}

void FeTouch::press() {
    input.press();
    if (input.current == FeInputStatus::JUST_PRESSED) record.pressed(screenX, screenY);
}

void FeTouch::update() {
    input.update();
    FePoint* end = input.current == FeInputStatus::JUST_RELEASED ? getScreenPosition() : nullptr;
    record.stepped(input, input.ID, screenX, screenY, end);
}

void FeTouch::destroy() {
    record.destroy();
}

} // namespace feather
