#include "engine/debug/DebuggerFrontEnd.h"

#include "engine/core/base/FeG.h"
#include "engine/core/base/FeSignal0.h"
#include "engine/math/FeStringUtil.h"

namespace feather {

DebuggerFrontEnd::DebuggerFrontEnd()
    : drawDebugChanged(std::make_shared<FeSignal0>()), visibilityChanged(std::make_shared<FeSignal0>()) {
    // Debug texts are written far below this layer: they read the precision of FeG.debugger through this.
    FeStringUtil::debugPrecision = [] {
        return FeG::debugger ? FeG::debugger->precision : DEFAULT_PRECISION;
    };
}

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
