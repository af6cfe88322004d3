/*
 * Defines the draw-call counter and registers a function that sets it back to zero.
 */
#include "engine/graphics/FeTilesheet.h"

#include "engine/core/base/FeStatics.h"

namespace feather {

int32_t FeTilesheet::_DRAWCALLS = 0;
const FeStatics::Entry drawCallsReset{FeStatics::Stage::Values, [] { FeTilesheet::_DRAWCALLS = 0; }};

} // namespace feather
