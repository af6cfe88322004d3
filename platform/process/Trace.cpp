#include "platform/process/Trace.h"

#include <iostream>

namespace platform {

namespace {
Trace::FunctionWithParams& replaced() {
    static Trace::FunctionWithParams f;
    return f;
}

void deliver(const std::string& message, const std::source_location& where,
             const Trace::Params* customParams) {
    // A copy runs: the function may replace itself.
    if (Trace::FunctionWithParams f = replaced()) {
        f(message, where, customParams);
        return;
    }
    std::cerr << where.file_name() << ":" << where.line() << ": " << message;
    if (customParams)
        for (const auto& value : *customParams)
            std::cerr << ", " << value;
    std::cerr << std::endl;
}
} // namespace

void Trace::trace(const std::string& message, const std::source_location& where) {
    deliver(message, where, nullptr);
}

void Trace::trace(const std::string& message, const Params& customParams, const std::source_location& where) {
    deliver(message, where, &customParams);
}

void Trace::setFunction(Function function) {
    if (!function) {
        replaced() = nullptr;
        return;
    }
    replaced() = [function = std::move(function)](const std::string& message,
                                                  const std::source_location& where,
                                                  const Params*) { function(message, where); };
}

void Trace::setFunction(FunctionWithParams function) {
    replaced() = std::move(function);
}

void Trace::setFunction(std::nullptr_t) {
    replaced() = nullptr;
}

Trace::FunctionWithParams Trace::getFunction() {
    return replaced();
}

} // namespace platform
