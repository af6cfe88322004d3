#include "game/match/PlayState.h"

#include "engine/core/FeG.h"
#include "engine/sound/FeSound.h"
#include "engine/text/FeText.h"
#include "engine/tile/FeTilemap.h"
#include "game/match/Ball.h"
#include "game/match/BallSpawner.h"
#include "game/match/CrowdMember.h"
#include "game/match/Goal.h"
#include "game/match/Item.h"
#include "game/match/PongPaddle.h"
#include "platform/BitmapData.h"

namespace game {

PlayState* currentPlayState() {
    return dynamic_cast<PlayState*>(feather::FeG::get_state().get());
}

PlayState::PlayState(std::optional<std::string> levelPath_, int32_t levelIndex_) {
    levelPath = levelPath_.value_or(DEFAULT_LEVEL);
    levelIndex = levelIndex_;
}

PlayState::~PlayState() = default;

void PlayState::create() {}
void PlayState::update(double elapsed) {
    feather::FeState::update(elapsed);
}
void PlayState::destroy() {
    feather::FeState::destroy();
}
void PlayState::loadLevel() {}
void PlayState::levelDataOnLoad(const std::shared_ptr<platform::BitmapData>&) {}
int32_t PlayState::addPlayers(double) {
    return 0;
}
void PlayState::startMatch() {}
void PlayState::generateLevel() {}
void PlayState::instructionsOverlay() {}
void PlayState::generateNonTileAreas() {}
void PlayState::generateAIMap(const Grid&) {}
void PlayState::addAIBlockedAreas(Grid&) {}
std::vector<PlayState::NeighbourTile> PlayState::getNeighbourTiles(int32_t, int32_t, const Grid&) {
    return {};
}
bool PlayState::isCollideable(int32_t tile) {
    return tile == 3 || tile == 4 || tile == 5;
}
int32_t PlayState::findHeight(const platform::BitmapData&, int32_t, int32_t, uint32_t) {
    return 0;
}
int32_t PlayState::findWidth(const platform::BitmapData&, int32_t, int32_t, uint32_t) {
    return 0;
}
int32_t PlayState::findSmallestWidth(const platform::BitmapData&, int32_t, int32_t, int32_t, uint32_t) {
    return 0;
}
void PlayState::markPixelsTransparent(platform::BitmapData&, int32_t, int32_t, int32_t, int32_t, uint32_t) {}
void PlayState::addBlock(double, double, int32_t, int32_t, uint32_t) {}
void PlayState::addGoalBlock(double, double, int32_t, int32_t, uint32_t) {}
void PlayState::addPongBlock(double, double, int32_t, int32_t, uint32_t) {}
void PlayState::addVerticalBlock(double, double, int32_t, int32_t, uint32_t) {}
void PlayState::addCrown() {}
nlohmann::ordered_json PlayState::parseBirdData(const std::string&) {
    return nlohmann::ordered_json::object();
}
void PlayState::addPlayer(const Reg::StringMap&, feather::FePoint*) {}
std::shared_ptr<AIPlayer> PlayState::addBot(feather::FePoint*, const std::string&, uint32_t, int32_t,
                                            const nlohmann::ordered_json&) {
    return nullptr;
}
std::shared_ptr<Player> PlayState::getNearestTeammate(const std::shared_ptr<Player>& bird) {
    return bird;
}
void PlayState::addAttack(double, double, feather::FePoint*, double, uint32_t,
                          const std::shared_ptr<Player>&) {}
void PlayState::resetBall() {}
void PlayState::updateScores() {}
void PlayState::ballTouchBreakable(const std::shared_ptr<feather::FeObject>&,
                                   const std::shared_ptr<feather::FeObject>&) {}
void PlayState::itemTouchGoal(const std::shared_ptr<Item>&, const std::shared_ptr<Goal>&) {}
void PlayState::playerTouchGoal(const std::shared_ptr<Player>&, const std::shared_ptr<Goal>&) {}
void PlayState::playerTouchCrowd(const std::shared_ptr<Player>&, const std::shared_ptr<CrowdMember>&) {}
void PlayState::itemTouchCrowd(const std::shared_ptr<Item>&, const std::shared_ptr<CrowdMember>&) {}
void PlayState::scoreGoal(uint32_t, const std::shared_ptr<Item>&, const std::shared_ptr<Goal>&) {}
void PlayState::tackle(const std::shared_ptr<Player>&, const std::shared_ptr<Player>&, bool) {}
void PlayState::playerTouchItem(const std::shared_ptr<Player>&, const std::shared_ptr<Item>&) {}
void PlayState::playerTouchPlayer(const std::shared_ptr<Player>&, const std::shared_ptr<Player>&) {}
void PlayState::attackTouchBall(const std::shared_ptr<AttackEffect>&, const std::shared_ptr<Ball>&) {}
void PlayState::attackTouchPlayer(const std::shared_ptr<AttackEffect>&, const std::shared_ptr<Player>&) {}
void PlayState::spriteTouchPong(const std::shared_ptr<feather::FeSprite>&,
                                const std::shared_ptr<PongPaddle>&) {}
void PlayState::frameHoldPlayer(const std::shared_ptr<Player>&, double) {}
void PlayState::highlightGoal(uint32_t) {}
void PlayState::win(const std::string&) {}
void PlayState::pause() {}
void PlayState::resume() {}
void PlayState::quit(std::optional<std::string>) {}
void PlayState::keepOnScreen(const std::shared_ptr<feather::FeObject>&) {}

} // namespace game
