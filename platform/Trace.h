#pragma once
#include <functional>
#include <source_location>
#include <string>

namespace platform {

// The program's one diagnostic channel: every message with the place it was written from. By default
// a message goes to the standard error stream as "file:line: message"; a test or a debugger replaces
// the function to take them over.
class Trace {
public:
    using Function = std::function<void(const std::string& message, const std::source_location& where)>;

    Trace() = delete;

    static void trace(const std::string& message,
                      const std::source_location& where = std::source_location::current());
    // Null puts the standard error stream back.
    static void setFunction(Function function);
};

} // namespace platform
