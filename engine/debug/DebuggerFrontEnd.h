#pragma once
#include <cstdint>
#include <memory>

namespace feather {

class FeSignal0;

// The debugger's settings. No debugger overlay exists in this build, so they only keep their values.
class DebuggerFrontEnd {
public:
    DebuggerFrontEnd();
    ~DebuggerFrontEnd();

    static constexpr int32_t DEFAULT_PRECISION = 3;

    // Decimals to which debug texts round numbers; read afresh for every debug text.
    int32_t precision = DEFAULT_PRECISION;
    std::shared_ptr<FeSignal0> visibilityChanged;
    std::shared_ptr<FeSignal0> drawDebugChanged;
};

} // namespace feather
