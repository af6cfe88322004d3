#pragma once
#include <memory>

namespace feather {
class FeState;
}

namespace game {

// Until the selection screens exist, the game goes from the title's VERSUS and CAREER straight into a
// versus match on the default court, and from the end of a match into the next one. The player slots
// are filled here as the team selection would: the keyboard in the first slot, then one slot per
// connected pad, the teams alternating yellow and pink. With only the keyboard present the other slots
// become computer birds and the match is a training match, so one person alone can play.
void fillStandInPlayerSlots();
std::shared_ptr<feather::FeState> nextStateAfterStartOrMatch();
// The career's players as its team selection would leave them: the keyboard and every connected pad,
// all on the yellow side against the opponent's computer birds.
void fillStandInCareerSlots();

} // namespace game
