#pragma once

namespace feather {

// Accepts log entries from anywhere in the engine; with no debugger in this build it keeps nothing.
class LogFrontEnd {
public:
    template <class... Args> void add(const Args&...) {}
    template <class... Args> void warn(const Args&...) {}
    template <class... Args> void error(const Args&...) {}
    template <class... Args> void notice(const Args&...) {}
};

} // namespace feather
