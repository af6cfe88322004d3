#include "engine/debug/DebuggerFrontEnd.h"

#include "engine/core/FeSignal0.h"

namespace feather {

DebuggerFrontEnd::DebuggerFrontEnd()
    : visibilityChanged(std::make_shared<FeSignal0>()), drawDebugChanged(std::make_shared<FeSignal0>()) {}

DebuggerFrontEnd::~DebuggerFrontEnd() = default;

} // namespace feather
