/*
 * Runs a shell command through popen, gathers its standard output in pieces of up to 4095
 * characters, and takes its status from pclose.
 */
#include "tests/support/CommandRun.h"

#include <array>
#include <cstdio>

namespace qvtest {

CommandRun runCommand(const std::string& command) {
    CommandRun run;
    FILE* child = ::popen(command.c_str(), "r");
    if (child == nullptr) return run;
    run.started = true;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), child) != nullptr)
        run.output += buffer.data();
    run.status = ::pclose(child);
    return run;
}

} // namespace qvtest
