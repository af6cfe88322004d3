#pragma once
#include <string>
#include <vector>

namespace game {

// Where the match says why it fell back on a safe default (an unreadable court, a broken bird
// description, a path that leaves its folder): one line on standard output, with the game's other
// warnings, and the last lines kept so that a test can read them.
class MatchLog {
public:
    MatchLog() = delete;

    static void warn(const std::string& text);
    static const std::vector<std::string>& lines();
    static void clear();
};

} // namespace game
