#pragma once
#include <functional>
#include <string>

namespace platform {

// How the process ends while the game runs, whoever asks for the end. A library that ends the program
// itself (Xlib when its display goes away, a driver's fatal error) calls exit(), whose destructors of
// statics would tear the engine down under its own frame, or under the main thread when the call came
// from another: the engine's services destroyed in no useful order meet each other half destroyed.
// While armed, such an exit ends the process at once instead: the last save where it is safe, the
// lines for the standard streams given their time to be written, and no destructor run.
class ProcessExit {
public:
    ProcessExit() = delete;

    // From here until `disarm`, an exit() or std::exit from any thread ends the process through
    // `endNow` with the code it was given. The hook is registered at each call, so it runs before the
    // destructors of every static made until then; arm once the services the last save needs exist.
    // `lastSave` runs only on the calling thread, the one that runs the engine: on another, the engine
    // may be halfway through a change.
    static void arm(std::function<void()> lastSave);
    // The normal teardown follows: exits run their destructors again.
    static void disarm();
    static bool armed();

    // Ends the process now with `code`: the last save, when armed and on the thread that armed; `line`
    // and a line feed on the standard error stream unless it is empty; the lines still waiting for
    // standard output and error given their time (StandardStreams::finish); then the end, with no exit
    // handler or destructor run. A second call while the first is
    // still ending ends at once with its own code.
    [[noreturn]] static void endNow(int code, const std::string& line);
};

} // namespace platform
