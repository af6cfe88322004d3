/*
 * Counts per thread, so nested marks end with the outermost.
 */
#include "platform/drawing/SdlDrawingCall.h"

namespace platform {

thread_local int SdlDrawingCall::_depth = 0;

bool SdlDrawingCall::inside() {
    return _depth > 0;
}

} // namespace platform
