#pragma once
#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

#include "tests/support/TempDir.h"

namespace qvtest {

// The game's own executable (./quillvantage, from the test's working folder bin/, or another copy of it)
// started beside the test program, its standard output and error into one file in the test's folder. A
// test that fails before the game has ended leaves no game running behind it.
class GameProcess {
public:
    // `environment` holds NAME=value settings on top of this program's own. Leaks are not checked unless
    // it sets ASAN_OPTIONS of its own: leaks of the game itself are the headless tests' business, and
    // every other sanitizer check stays on.
    // `closedDescriptor` (0, 1 or 2) starts the game with that standard stream closed, as `2>&-` would;
    // the other of output and error still goes to the file.
    // `outputInto`, a descriptor of the test's own (a pipe), is the game's standard output instead of
    // the file; its standard error still goes to the file. `program` is the executable to start.
    explicit GameProcess(const TempDir& dir, const std::vector<std::string>& environment = {},
                         int closedDescriptor = -1, int outputInto = -1,
                         const std::string& program = "./quillvantage");
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    bool started() const { return _pid > 0 || _ended; }
    // The exit code (128 and the signal's number for a signal), or -1 when the game is still running
    // after `seconds` (it is then ended). `meanwhile` runs every two seconds of the wait.
    int waitForExit(int seconds, const std::function<void()>& meanwhile = nullptr);
    // Sends the running game the signal `number`.
    void signal(int number) const;
    // What the game has written so far.
    std::string output() const;

private:
    pid_t _pid = -1;
    bool _ended = false;
    std::string _log;
};

} // namespace qvtest
