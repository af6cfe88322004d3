/*
 * Draws fractions from a replaceable source held in one static slot, which a statics reset
 * empties.
 */
#include "game/match/MatchRandom.h"

#include "engine/core/base/FeStatics.h"
#include "platform/process/Random.h"

#include <utility>

namespace game {

namespace {
std::function<double()>& source() {
    static std::function<double()> s;
    return s;
}
} // namespace

const feather::FeStatics::Entry matchRandomReset{feather::FeStatics::Stage::Values,
                                                 [] { source() = nullptr; }};

// A set source's value is passed on unchecked, so it must itself stay in [0, 1).
double MatchRandom::fraction() {
    auto& s = source();
    return s ? s() : platform::Random::uniform();
}

void MatchRandom::set(std::function<double()> source_) {
    source() = std::move(source_);
}

} // namespace game
