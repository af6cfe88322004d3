#pragma once
#include <functional>
#include <source_location>
#include <string>
#include <vector>

namespace platform {

// The program's one diagnostic channel: every message with the place it was written from, and the
// further values it was written with, if any. By default a message goes to standard output as
// "file:line: message" (each further value after ", "); a test or a debugger replaces the function
// to take them over. The function runs on the main thread only: a message written on another thread (a
// file decoded on the asset worker, a sound decoded while it plays) waits for the main thread's next
// deliverDeferred, which the platform calls as it polls its timers.
class Trace {
public:
    using Params = std::vector<std::string>;
    using Function = std::function<void(const std::string& message, const std::source_location& where)>;
    // Also sees the further values: null when the message has none.
    using FunctionWithParams = std::function<void(
        const std::string& message, const std::source_location& where, const Params* customParams)>;

    Trace() = delete;

    static void trace(const std::string& message,
                      const std::source_location& where = std::source_location::current());
    static void trace(const std::string& message, const Params& customParams,
                      const std::source_location& where = std::source_location::current());
    // Null puts standard output back. A function of either kind replaces the one in place.
    static void setFunction(Function function);
    static void setFunction(FunctionWithParams function);
    static void setFunction(std::nullptr_t);
    // The function in place, to be put back later; null while standard output is used.
    static FunctionWithParams getFunction();
    // On the main thread: the messages written on other threads since the last call, in their order.
    // Elsewhere it does nothing.
    static void deliverDeferred();
};

} // namespace platform
