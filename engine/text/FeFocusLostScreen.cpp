/*
 * Draws a half-transparent black sheet over the stage with a triangle pointing right in its
 * middle, and holds a faint logo as a child. Size and position come from the stage and the scale
 * mode at the time of draw, so a change in either shows only after another draw.
 */
#include "engine/text/FeFocusLostScreen.h"

#include "engine/core/base/BaseScaleMode.h"
#include "engine/core/base/FeG.h"
#include "engine/graphics/FeAssets.h"
#include "engine/math/FePoint.h"
#include "platform/display/Stage.h"

#include <algorithm>

namespace feather {

FeFocusLostScreen::FeFocusLostScreen() {
    draw();
    _logo = std::make_shared<platform::Sprite>();
    FeAssets::drawLogo(*_logo->graphics);
    _logo->scaleY = 0.2;
    _logo->scaleX = _logo->scaleY;
    _logo->y = 5;
    _logo->x = _logo->y;
    _logo->alpha = 0.35;
    addChild(_logo);
    visible = false;
}

bool FeFocusLostScreen::set_visible(bool value) {
    visible = value;
    return value;
}

void FeFocusLostScreen::draw() {
    int w = 0;
    int h = 0;
    if (auto* stage = FeG::get_stage()) {
        w = stage->get_stageWidth();
        h = stage->get_stageHeight();
    }
    platform::Graphics& gfx = *graphics;
    gfx.clear();
    gfx.moveTo(0, 0);
    gfx.beginFill(0x000000, 0.5);
    gfx.drawRect(0, 0, w, h);
    gfx.endFill();

    const int halfWidth = w / 2;
    const int halfHeight = h / 2;
    // A third of the shorter half: a 640 x 480 stage gives 240 / 3 = 80, so the triangle runs from
    // (240, 160) to (400, 240) to (240, 320).
    const int d = std::min(halfWidth, halfHeight) / 3;
    gfx.moveTo(halfWidth - d, halfHeight - d);
    gfx.beginFill(0xFFFFFF, 0.65);
    gfx.lineTo(halfWidth + d, halfHeight);
    gfx.lineTo(halfWidth - d, halfHeight + d);
    gfx.lineTo(halfWidth - d, halfHeight - d);
    gfx.endFill();

    // The game object sits at the letter-box offset; undoing it puts the overlay over the whole stage.
    double offsetX = 0.0;
    double offsetY = 0.0;
    if (FeG::scaleMode && FeG::scaleMode->offset) {
        offsetX = FeG::scaleMode->offset->x;
        offsetY = FeG::scaleMode->offset->y;
    }
    x = -offsetX;
    y = -offsetY;
}

} // namespace feather
