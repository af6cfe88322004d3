/*
 * Prints warnings and keeps them in one static list, which a statics reset empties just as clear
 * does.
 */
#include "game/match/MatchLog.h"

#include "engine/core/base/FeStatics.h"

#include <iostream>

namespace game {

namespace {
constexpr std::size_t KEPT = 32;
std::vector<std::string>& kept() {
    static std::vector<std::string> v;
    return v;
}
} // namespace

const feather::FeStatics::Entry matchLogReset{feather::FeStatics::Stage::Values, [] { kept().clear(); }};

void MatchLog::warn(const std::string& text) {
    std::cout << "Warning: " << text << std::endl;
    auto& v = kept();
    // The 33rd warning pushes out the first, so the list stays oldest first.
    if (v.size() >= KEPT) v.erase(v.begin());
    v.push_back(text);
}

// Returns the live list, which later warnings change.
const std::vector<std::string>& MatchLog::lines() {
    return kept();
}

void MatchLog::clear() {
    kept().clear();
}

} // namespace game
