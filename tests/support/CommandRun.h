#pragma once
#include <string>

namespace qvtest {

// A shell command run to its end, what it printed on its standard output read whole.
struct CommandRun {
    // False when the shell could not be started; then nothing else holds.
    bool started = false;
    // As pclose gives it: read with WIFEXITED / WEXITSTATUS.
    int status = -1;
    std::string output;
};

CommandRun runCommand(const std::string& command);

} // namespace qvtest
