#pragma once
#include <memory>

namespace feather {
class FeState;
}

namespace game {

// Until the screens exist the game goes from start-up straight into a versus match on the default
// court, and from the end of a match into the next one. The player slots are filled here as the
// team selection would: the keyboard in the first slot, then one slot per connected pad, the teams
// alternating yellow and pink.
void fillStandInPlayerSlots();
std::shared_ptr<feather::FeState> nextStateAfterStartOrMatch();

} // namespace game
