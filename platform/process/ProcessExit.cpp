#include "platform/process/ProcessExit.h"

#include "platform/process/StandardStreams.h"
#include "platform/process/Trace.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace platform {

namespace {

struct ExitArming {
    std::mutex lock;
    bool armed = false;
    std::thread::id engineThread;
    std::function<void()> lastSave;
};

// Never destroyed: an exit on another thread may still ask for it while statics go.
ExitArming& arming() {
    static auto* armed = new ExitArming;
    return *armed;
}

std::atomic<bool> endUnderWay{false};

void endOnExit(int code, void*) {
    if (ProcessExit::armed()) ProcessExit::endNow(code, "");
}

} // namespace

void ProcessExit::arm(std::function<void()> lastSave) {
    {
        std::lock_guard<std::mutex> hold(arming().lock);
        arming().armed = true;
        arming().engineThread = std::this_thread::get_id();
        arming().lastSave = std::move(lastSave);
    }
    // A save that fails says so through the diagnostic channel: made now, it outlives the hook's turn.
    Trace::getFunction();
    // Exit handlers run in the reverse order of their registration, destructors of statics among them:
    // registered last, this one comes first. on_exit, unlike atexit, hands over the code.
#if defined(__GLIBC__)
    ::on_exit(&endOnExit, nullptr);
#else
    std::atexit([] { endOnExit(EXIT_FAILURE, nullptr); });
#endif
}

void ProcessExit::disarm() {
    std::lock_guard<std::mutex> hold(arming().lock);
    arming().armed = false;
    arming().lastSave = nullptr;
}

bool ProcessExit::armed() {
    std::lock_guard<std::mutex> hold(arming().lock);
    return arming().armed;
}

void ProcessExit::endNow(int code, const std::string& line) {
    if (endUnderWay.exchange(true)) std::_Exit(code);
    std::function<void()> lastSave;
    {
        std::lock_guard<std::mutex> hold(arming().lock);
        if (arming().armed && arming().engineThread == std::this_thread::get_id())
            lastSave = arming().lastSave;
    }
    // The record is written to a temporary and renamed: a save cut short leaves the last one whole.
    if (lastSave) {
        try {
            lastSave();
        } catch (...) {
            // The end goes on: what the save could not write stays as the last write left it.
        }
    }
    if (!line.empty()) {
        std::fputs(line.c_str(), stderr);
        std::fputc('\n', stderr);
    }
    std::fflush(nullptr);
    StandardStreams::finish();
    std::_Exit(code);
}

} // namespace platform
