#pragma once

namespace platform {

// A terminal hanging up (its window closed, a logout) sends SIGHUP, whose default action ends the
// process at once: no line, no last save, and a record whose last write failed is lost. SDL turns
// SIGINT and SIGTERM into a request to close the window; while watched, SIGHUP asks for the same.
class HangUpSignal {
public:
    HangUpSignal() = delete;

    // Takes SIGHUP where its action is still the default: a program started under `nohup`, which
    // ignores it, goes on ignoring it, and a handler of the embedding program's own is left alone.
    static void watch();
    // SIGHUP's action as it was before `watch`.
    static void unwatch();
    // Whether SIGHUP came since `watch`.
    static bool received();
};

} // namespace platform
