/*
 * Implements a state that lies over a parent state and paints its own background. The colour is
 * kept in _bgColor and, when tiles are rendered, copied to a background sprite. close() goes
 * through the parent, which removes the substate in its own tryUpdate().
 */
#include "engine/core/loop/FeSubState.h"

#include "engine/core/base/FeG.h"
#include "engine/graphics/FeBGSprite.h"
#include "engine/objects/FeCamera.h"
#include "platform/drawing/BitmapData.h"

namespace feather {

FeSubState::FeSubState(uint32_t BGColor) : FeState(0) {
    if (FeG::renderTile) _bgSprite = std::make_shared<FeBGSprite>();
    set_bgColor(BGColor);
}

void FeSubState::destroy() {
    FeState::destroy();
    closeCallback = nullptr;
    _parentState.reset();
    if (_bgSprite != nullptr) _bgSprite->destroy();
    _bgSprite = nullptr;
}

void FeSubState::draw() {
    if (FeG::renderBlit) {
        std::shared_ptr<FeCameraList> list = get_cameras();
        for (size_t i = 0; list != nullptr && i < list->size(); ++i) {
            const std::shared_ptr<FeCamera>& camera = (*list)[i];
            if (camera != nullptr) camera->fill(_bgColor);
        }
    } else if (_bgSprite != nullptr) {
        _bgSprite->draw();
    }
    FeState::draw();
}

uint32_t FeSubState::get_bgColor() {
    return _bgColor;
}

uint32_t FeSubState::set_bgColor(uint32_t Value) {
    if (FeG::renderTile && _bgSprite != nullptr) {
        // Splits the value into colour and opacity: 0x80FF0000 gives colour 0xFF0000 and alpha 128
        // / 255, about 0.5.
        _bgSprite->set_color(Value & 0xFFFFFFu);
        _bgSprite->set_alpha(((Value >> 24) & 0xFFu) / 255.0);
    }
    _bgColor = Value;
    return Value;
}

void FeSubState::close() {
    std::shared_ptr<FeState> parent = _parentState.lock();
    // Acts only while this is the parent's open substate, so a late call cannot close one that has
    // replaced it.
    if (parent != nullptr && parent->subState.get() == this) parent->closeSubState();
}

} // namespace feather
