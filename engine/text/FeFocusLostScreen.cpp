#include "engine/text/FeFocusLostScreen.h"

#include "engine/core/BaseScaleMode.h"
#include "engine/core/FeG.h"
#include "engine/math/FePoint.h"
#include "platform/Stage.h"

namespace feather {

FeFocusLostScreen::FeFocusLostScreen() {
    draw();
    visible = false;
}

bool FeFocusLostScreen::set_visible(bool value) {
    visible = value;
    return value;
}

void FeFocusLostScreen::draw() {
    int w = 0, h = 0;
    if (auto* stage = FeG::get_stage()) {
        w = stage->get_stageWidth();
        h = stage->get_stageHeight();
    }
    // Sits over the game area, wherever the scale mode has put it.
    if (FeG::scaleMode && FeG::scaleMode->offset) {
        x = -FeG::scaleMode->offset->x;
        y = -FeG::scaleMode->offset->y;
    }
    graphics->clear();
    graphics->beginFill(0x000000, 0.5);
    graphics->drawRect(0, 0, w, h);
    graphics->endFill();
    // The pause symbol: two upright bars, centred, sized from the shorter side.
    const double unit = (w < h ? w : h) / 12.0;
    const double cx = w / 2.0, cy = h / 2.0;
    graphics->beginFill(0xFFFFFF, 0.8);
    graphics->drawRect(cx - unit, cy - unit * 1.5, unit * 0.7, unit * 3);
    graphics->drawRect(cx + unit * 0.3, cy - unit * 1.5, unit * 0.7, unit * 3);
    graphics->endFill();
}

} // namespace feather
