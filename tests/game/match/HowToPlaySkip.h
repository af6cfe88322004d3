#pragma once
// Tests about the match itself begin where a player has sent the how-to-play page away: the page ends
// at once, as a dismissed page ends when its background has faded, and the match starts.
#include <memory>

#include "engine/core/base/FeG.h"
#include "engine/core/loop/FeState.h"
#include "game/match/PlayState.h"
#include "game/screens/HowToPlay.h"

namespace qvtest {

// True when the current state showed a page that is now gone.
inline bool skipHowToPlay() {
    auto state = feather::FeG::get_state();
    if (!state || !state->members) return false;
    for (const auto& member : *state->members) {
        auto page = std::dynamic_pointer_cast<game::HowToPlay>(member);
        if (!page || !page->exists || page->skipped) continue;
        page->skipped = true;
        if (auto match = page->playState.lock()) match->startMatch();
        page->kill();
        return true;
    }
    return false;
}

} // namespace qvtest
