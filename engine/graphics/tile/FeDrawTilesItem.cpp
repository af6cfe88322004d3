#include "engine/graphics/tile/FeDrawTilesItem.h"

#include <algorithm>

#include "engine/core/FeG.h"
#include "engine/graphics/FeGraphic.h"
#include "engine/graphics/FeTilesheet.h"
#include "engine/graphics/frames/FeFrame.h"
#include "engine/math/FeMatrix.h"
#include "engine/objects/FeCamera.h"
#include "platform/Graphics.h"
#include "platform/Sprite.h"
#include "platform/Tilesheet.h"

namespace feather {

FeDrawTilesItem::FeDrawTilesItem() {
    type = FeDrawItemType::TILES;
}

void FeDrawTilesItem::reset() {
    FeDrawBaseItem::reset();
    position = 0;
    shader = nullptr;
}

void FeDrawTilesItem::dispose() {
    FeDrawBaseItem::dispose();
    drawData = {};
    shader = nullptr;
}

void FeDrawTilesItem::setNext(double value) {
    put(value);
}

void FeDrawTilesItem::addQuad(const FeFrame& frame, const FeMatrix& matrix,
                              const platform::ColorTransform* transform) {
    // Room for one whole record at once: growing value by value would reallocate inside a record. The
    // camera hands its batches out again frame after frame in the same order, so a batch keeps meeting
    // runs of the same length and grows only while they do. It starts with room for two records: sprites
    // whose pictures alternate make a batch per sprite, tens of thousands of them, and room for dozens
    // each would spread their records over hundreds of megabytes, a page apart.
    constexpr size_t kLeastRoom = 2 * (COLORED_RECORD + OFFSET_VALUES);
    size_t need = static_cast<size_t>(position) + COLORED_RECORD + OFFSET_VALUES;
    if (drawData.size() < need) drawData.resize(std::max({need, drawData.size() * 2, kLeastRoom}));
    double* out = drawData.data() + position;
    const FeRect* rect = frame.frame;
    out[0] = matrix.tx;
    out[1] = matrix.ty;
    out[2] = rect != nullptr ? rect->x : 0;
    out[3] = rect != nullptr ? rect->y : 0;
    out[4] = rect != nullptr ? rect->width : 0;
    out[5] = rect != nullptr ? rect->height : 0;
    out[6] = matrix.a;
    out[7] = matrix.b;
    out[8] = matrix.c;
    out[9] = matrix.d;
    int n = 10;
    if (colored && transform != nullptr) {
        out[n++] = transform->redMultiplier;
        out[n++] = transform->greenMultiplier;
        out[n++] = transform->blueMultiplier;
    }
    out[n++] = transform != nullptr ? transform->alphaMultiplier : 1.0;
    if (hasColorOffsets) {
        out[n++] = transform != nullptr ? transform->redOffset : 0.0;
        out[n++] = transform != nullptr ? transform->greenOffset : 0.0;
        out[n++] = transform != nullptr ? transform->blueOffset : 0.0;
        out[n++] = transform != nullptr ? transform->alphaOffset : 0.0;
    }
    position += n;
}

void FeDrawTilesItem::render(FeCamera& camera) {
    if (!FeG::renderTile || position <= 0 || graphics == nullptr || camera.canvas == nullptr) return;
    const std::shared_ptr<platform::Tilesheet>& sheet = graphics->get_tilesheet();
    // A graphic destroyed under its drawers has no sheet left: nothing reaches the platform.
    if (sheet == nullptr || graphics->isDestroyed()) return;
    int flags = colored ? 0x3C : 0x38;
    if (hasColorOffsets) flags |= platform::Tilesheet::TILE_COLOR_OFFSET;
    flags |= blending;
    bool smooth = camera.antialiasing || antialiasing;
    camera.canvas->graphics->drawTiles(sheet, drawData, smooth, flags, position);
    ++FeTilesheet::_DRAWCALLS;
}

} // namespace feather
