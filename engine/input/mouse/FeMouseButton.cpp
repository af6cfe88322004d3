/*
 * Runs one button of the global mouse: stage listeners feed onDown and onUp, which change the
 * input state, and the step's update hands that state to the press record. The press position is
 * read when the press arrives, the release position when update finds the input just released.
 */
#include "engine/input/mouse/FeMouseButton.h"

#include "engine/core/base/FeG.h"
#include "engine/input/mouse/FeMouse.h"

namespace feather {

std::shared_ptr<FeMouseButton> FeMouseButton::getByID(int id) {
    if (FeG::mouse == nullptr) return nullptr;
    if (id == LEFT) return FeG::mouse->_leftButton;
    if (id == MIDDLE) return FeG::mouse->_middleButton;
    if (id == RIGHT) return FeG::mouse->_rightButton;
    return nullptr;
}

void FeMouseButton::press() {
    FeInput::press();
    // A press that does not leave the input just pressed keeps the position recorded earlier.
    if (current == FeInputStatus::JUST_PRESSED && FeG::mouse != nullptr) {
        FePoint p;
        FeG::mouse->currentScreenPosition(&p);
        record.pressed(p.x, p.y);
    }
}

void FeMouseButton::update() {
    FeInput::update();
    const double sx = FeG::mouse ? FeG::mouse->screenX : 0;
    const double sy = FeG::mouse ? FeG::mouse->screenY : 0;
    FePoint* end = nullptr;
    if (current == FeInputStatus::JUST_RELEASED)
        end = FeG::mouse ? FeG::mouse->getScreenPosition() : FePoint::get();
    record.stepped(*this, ID, sx, sy, end);
}

void FeMouseButton::destroy() {
    record.destroy();
}

void FeMouseButton::onDown() {
    if (FeG::mouse != nullptr && FeG::mouse->enabled) press();
}

void FeMouseButton::onUp() {
    if (FeG::mouse != nullptr && FeG::mouse->enabled) release();
}

} // namespace feather
