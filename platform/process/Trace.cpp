#include "platform/process/Trace.h"

#include <iostream>
#include <mutex>
#include <optional>
#include <thread>

namespace platform {

namespace {
Trace::FunctionWithParams& replaced() {
    static Trace::FunctionWithParams f;
    return f;
}

// Statics are made before main, on the main thread.
const std::thread::id mainThread = std::this_thread::get_id();

struct Deferred {
    std::string message;
    std::source_location where;
    std::optional<Trace::Params> customParams;
};

// Never destroyed: a thread still decoding as the process ends may yet write a message.
std::mutex& deferredLock() {
    static auto* lock = new std::mutex;
    return *lock;
}

std::vector<Deferred>& deferred() {
    static auto* messages = new std::vector<Deferred>;
    return *messages;
}

void deliver(const std::string& message, const std::source_location& where,
             const Trace::Params* customParams) {
    // A copy runs: the function may replace itself.
    if (Trace::FunctionWithParams f = replaced()) {
        f(message, where, customParams);
        return;
    }
    // A trace is a warning, whose line goes to standard output with the asset library's; the standard
    // error stream is kept for the error that ends the program.
    std::cout << where.file_name() << ":" << where.line() << ": " << message;
    if (customParams)
        for (const auto& value : *customParams)
            std::cout << ", " << value;
    std::cout << std::endl;
}

// The function is the main thread's: a test's may keep what it is given in a plain list, which another
// thread must not write while it is read.
bool defer(const std::string& message, const std::source_location& where, const Trace::Params* customParams) {
    if (std::this_thread::get_id() == mainThread) return false;
    std::lock_guard<std::mutex> guard(deferredLock());
    deferred().push_back(
        Deferred{message, where, customParams ? std::optional<Trace::Params>(*customParams) : std::nullopt});
    return true;
}
} // namespace

void Trace::trace(const std::string& message, const std::source_location& where) {
    if (!defer(message, where, nullptr)) deliver(message, where, nullptr);
}

void Trace::trace(const std::string& message, const Params& customParams, const std::source_location& where) {
    if (!defer(message, where, &customParams)) deliver(message, where, &customParams);
}

void Trace::deliverDeferred() {
    if (std::this_thread::get_id() != mainThread) return;
    std::vector<Deferred> waiting;
    {
        std::lock_guard<std::mutex> guard(deferredLock());
        if (deferred().empty()) return;
        waiting.swap(deferred());
    }
    for (const Deferred& d : waiting)
        deliver(d.message, d.where, d.customParams ? &*d.customParams : nullptr);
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
