/*
 * Supplies the defaults shared by draw batches: mapping blend modes to tile flags, clearing state,
 * and empty drawing calls for subclasses to override.
 */
#include "engine/graphics/tile/FeDrawBaseItem.h"

#include "engine/graphics/FeGraphic.h"
#include "platform/drawing/Tilesheet.h"

namespace feather {

int32_t FeDrawBaseItem::blendToInt(std::optional<platform::BlendMode> blend) {
    if (!blend.has_value()) return 0;
    switch (*blend) {
    case platform::BlendMode::MULTIPLY:
        return platform::Tilesheet::TILE_BLEND_MULTIPLY;
    case platform::BlendMode::SCREEN:
        return platform::Tilesheet::TILE_BLEND_SCREEN;
    case platform::BlendMode::ADD:
        return platform::Tilesheet::TILE_BLEND_ADD;
    case platform::BlendMode::SUBTRACT:
        return platform::Tilesheet::TILE_BLEND_SUBTRACT;
    default:
        return 0;
    }
}

// Keeps type, so the batch can be used again as the same kind; dispose clears it. Both drop the
// links, so a caller walking a list must read next beforehand.
void FeDrawBaseItem::reset() {
    graphics = nullptr;
    antialiasing = false;
    nextTyped = nullptr;
    next = nullptr;
}

void FeDrawBaseItem::dispose() {
    graphics = nullptr;
    next = nullptr;
    type.reset();
    nextTyped = nullptr;
}

void FeDrawBaseItem::render(FeCamera&) {}

void FeDrawBaseItem::addQuad(const FeFrame&, const FeMatrix&, const platform::ColorTransform*) {}

} // namespace feather
