/*
 * Passes each message to the installed function, or writes it to std::cerr when none is set.
 */
#include "platform/Trace.h"

#include <iostream>

namespace platform {

namespace {
// A local static is constructed on first use, so tracing also works during static initialisation.
Trace::Function& replaced() {
    static Trace::Function f;
    return f;
}
} // namespace

void Trace::trace(const std::string& message, const std::source_location& where) {
    if (const auto& f = replaced()) {
        f(message, where);
        return;
    }
    std::cerr << where.file_name() << ":" << where.line() << ": " << message << std::endl;
}

void Trace::setFunction(Function function) {
    replaced() = std::move(function);
}

} // namespace platform
