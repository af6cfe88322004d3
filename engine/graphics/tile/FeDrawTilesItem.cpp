#include "engine/graphics/tile/FeDrawTilesItem.h"

#include <algorithm>
#include <cstring>

#include "engine/core/base/FeG.h"
#include "engine/graphics/FeGraphic.h"
#include "engine/graphics/FeTilesheet.h"
#include "engine/graphics/frames/FeFrame.h"
#include "engine/math/FeMatrix.h"
#include "engine/objects/FeCamera.h"
#include "platform/display/Sprite.h"
#include "platform/drawing/Graphics.h"
#include "platform/drawing/Tilesheet.h"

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
    // The list goes; a place in a camera's store is left behind, unused.
    _records = nullptr;
    _first = _room = _length = 0;
    _ownRecords = nullptr;
}

void FeDrawTilesItem::grow(size_t need) {
    if (_records == nullptr) {
        _ownRecords = std::make_unique<FeTileRecords>();
        _records = _ownRecords.get();
        _first = _records->used();
        _room = 0;
    }
    if (_first + _room == _records->used()) {
        // The last place in the store: it grows where it is, so a batch filled while it is the newest
        // keeps its values right after the batch before it.
        _records->reserve(need - _room);
        _records->take(need - _room);
        _room = need;
        return;
    }
    // Twice the room it had, so a batch that keeps growing moves only now and then.
    const size_t room = std::max(need, 2 * _room);
    double* to = _records->reserve(room);
    // After the reserve, which may have moved the store.
    if (_length > 0) std::memcpy(to, _records->values() + _first, _length * sizeof(double));
    _first = _records->used();
    _records->take(room);
    _room = room;
}

void FeDrawTilesItem::moveInto(FeTileRecords& records) {
    double* to = records.reserve(_length);
    if (_length > 0) std::memcpy(to, firstValue(), _length * sizeof(double));
    _first = records.used();
    records.take(_length);
    _room = _length;
    _records = &records;
    if (_ownRecords.get() != &records) _ownRecords = nullptr;
}

void FeDrawTilesItem::setNext(double value) {
    *roomFor(1) = value;
    wrote(1);
}

void FeDrawTilesItem::addQuad(const FeFrame& frame, const FeMatrix& matrix,
                              const platform::ColorTransform* transform) {
    const bool multipliers = colored && transform != nullptr;
    const size_t count = static_cast<size_t>(RECORD) + (multipliers ? 3 : 0) +
                         (hasColorOffsets ? static_cast<size_t>(OFFSET_VALUES) : 0);
    double* out = roomFor(count);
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
    if (multipliers) {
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
    wrote(count);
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
    // Values past `position` are an earlier run's, kept in the list but never drawn.
    const size_t count = std::min(static_cast<size_t>(position), _length);
    camera.canvas->graphics->drawTiles(sheet, firstValue(), count, smooth, flags);
    ++FeTilesheet::_DRAWCALLS;
}

} // namespace feather
