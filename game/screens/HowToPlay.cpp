#include "game/screens/HowToPlay.h"

#include "game/match/PlayState.h"

namespace game {

HowToPlay::HowToPlay(const std::string& mode_, const std::set<Controller>& controllers_,
                     const std::string& heading_, const std::shared_ptr<PlayState>& playState)
    : mode(mode_), controllers(controllers_), heading(heading_), _playState(playState) {}

void HowToPlay::update(double elapsed) {
    feather::FeTypedGroup<feather::FeBasic>::update(elapsed);
    if (_started) return;
    _started = true;
    auto state = _playState.lock();
    kill();
    if (!state) return;
    // Leaves its slot empty rather than closing the gap: the state is walking its members right now.
    state->remove(shared_from_this());
    state->startMatch();
}

} // namespace game
