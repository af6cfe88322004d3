#include "engine/debug/DebuggerFrontEnd.h"

#include "engine/core/FeG.h"
#include "engine/core/FeSignal0.h"
#include "engine/math/FeStringUtil.h"

namespace feather {

DebuggerFrontEnd::DebuggerFrontEnd()
    : visibilityChanged(std::make_shared<FeSignal0>()), drawDebugChanged(std::make_shared<FeSignal0>()) {
    // Debug texts are written far below this layer: they read the precision of FeG.debugger through this.
    FeStringUtil::debugPrecision = [] {
        return FeG::debugger ? FeG::debugger->precision : DEFAULT_PRECISION;
    };
}

DebuggerFrontEnd::~DebuggerFrontEnd() = default;

} // namespace feather
