#pragma once
#include <exception>
#include <functional>
#include <iosfwd>
#include <string>

namespace platform {

// The two ways an escaping error ends the program: inside the platform's callbacks (text and line feed
// to the error stream, code 1) and at the program's top level (message box "Error", code -1).
class Guard {
public:
    static constexpr int CALLBACK_FAILURE = 1;
    static constexpr int TOP_LEVEL_FAILURE = -1;

    // Runs fn; returns 0, or CALLBACK_FAILURE after writing the error to `err`.
    static int runCallback(const std::function<void()>& fn, std::ostream& err);
    // Runs fn; returns 0, or TOP_LEVEL_FAILURE after showing the error in a box captioned "Error".
    static int runTopLevel(const std::function<void()>& fn);
    // The text written for an escaping error: its message (when not empty) and a line feed.
    static std::string describe(const std::exception_ptr& error);
    // An error's message: for memory the system refused, a line that says the game ran out of it.
    static std::string message(const std::exception& error);
};

} // namespace platform
