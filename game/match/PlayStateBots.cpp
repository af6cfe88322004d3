#include "game/match/PlayState.h"

namespace game {

std::shared_ptr<AIPlayer> PlayState::addBot(feather::FePoint*, const std::string&, uint32_t, int32_t,
                                            const nlohmann::ordered_json&) {
    return nullptr;
}

} // namespace game
