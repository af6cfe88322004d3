#include "engine/graphics/tile/FeDrawTilesItem.h"

#include <cstring>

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

FeDrawTilesItem::~FeDrawTilesItem() = default;

void FeDrawTilesItem::reset() {
    FeDrawBaseItem::reset();
    position = 0;
    shader = nullptr;
}

void FeDrawTilesItem::dispose() {
    FeDrawBaseItem::dispose();
    position = 0;
    shader = nullptr;
    if (_records == _ownRecords.get()) _records = nullptr;
    _ownRecords = nullptr;
}

void FeDrawTilesItem::moveToEnd() {
    if (_records == nullptr) {
        _ownRecords = std::make_unique<FeTileRecords>();
        _records = _ownRecords.get();
        _first = 0;
        position = 0;
        return;
    }
    const size_t count = static_cast<size_t>(position);
    double* to = _records->reserve(count);
    // After the reserve, which may have moved the store. The old run may overlap the new place only in a
    // batch kept from an earlier frame, so the copy allows for overlap.
    std::memmove(to, _records->values() + _first, count * sizeof(double));
    _first = _records->used();
    _records->take(count);
}

void FeDrawTilesItem::setNext(double value) {
    *room(1) = value;
    ++position;
    _records->take(1);
}

void FeDrawTilesItem::addQuad(const FeFrame& frame, const FeMatrix& matrix,
                              const platform::ColorTransform* transform) {
    double* out = room(COLORED_RECORD + OFFSET_VALUES);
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
    _records->take(static_cast<size_t>(n));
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
    camera.canvas->graphics->drawTiles(sheet, firstValue(), static_cast<size_t>(position), smooth, flags);
    ++FeTilesheet::_DRAWCALLS;
}

} // namespace feather
