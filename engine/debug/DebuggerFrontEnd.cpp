#include "engine/debug/DebuggerFrontEnd.h"

#include "engine/core/FeSignal0.h"

namespace feather {

DebuggerFrontEnd::DebuggerFrontEnd()
    : drawDebugChanged(std::make_shared<FeSignal0>()), visibilityChanged(std::make_shared<FeSignal0>()) {}

DebuggerFrontEnd::~DebuggerFrontEnd() = default;

bool DebuggerFrontEnd::set_drawDebug(bool value) {
    if (drawDebug != value) drawDebug = value;
    return drawDebug;
}

bool DebuggerFrontEnd::set_visible(bool value) {
    if (visible != value) visible = value;
    return visible;
}

} // namespace feather
