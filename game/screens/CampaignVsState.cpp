#include "game/screens/CampaignVsState.h"

#include <cmath>

#include "engine/core/base/FeG.h"
#include "engine/input/gamepad/FeGamepadInputID.h"
#include "engine/objects/FeCamera.h"
#include "engine/objects/FeSprite.h"
#include "engine/text/FeText.h"
#include "game/core/Reg.h"
#include "game/match/CampaignPlayState.h"
#include "game/screens/CampaignLevelSelectState.h"
#include "game/screens/NextScreenAssets.h"
#include "game/screens/Screen.h"

namespace game {

using feather::FeG;

CampaignVsState::CampaignVsState(std::string CampaignPath, std::int32_t LevelIndex)
    : campaignPath(std::move(CampaignPath)), levelIndex(LevelIndex) {}

std::shared_ptr<feather::FeSprite> CampaignVsState::portrait(const std::string& assetId, bool left) {
    auto bird = std::make_shared<feather::FeSprite>(0, 0);
    bird->loadGraphic(assetId, true, PORTRAIT_SIZE, PORTRAIT_SIZE);
    const double W = FeG::width, H = FeG::height;
    bird->set_x(left ? W / 2 - 2 * bird->width : W / 2 + bird->width);
    bird->set_y(H / 2 - bird->height / 2);
    bird->set_antialiasing(true);
    return bird;
}

std::shared_ptr<feather::FeSprite> CampaignVsState::backing(const feather::FeSprite& bird, int grow,
                                                            std::uint32_t colour) {
    auto sprite = std::make_shared<feather::FeSprite>(bird.x - grow, bird.y - grow);
    sprite->makeGraphic(static_cast<int32_t>(bird.width) + 2 * grow,
                        static_cast<int32_t>(bird.height) + 2 * grow, colour, true);
    return sprite;
}

void CampaignVsState::create() {
    feather::FeState::create();
    const double W = FeG::width, H = FeG::height;
    const int t = lineThickness;
    // The name is all this screen needs of the description; one that cannot be read shows no name, and
    // the match explains what is wrong with the opponent.
    const std::string opponentName = CampaignLevelSelectState::opponentName(campaignPath);

    Screen::setUpCamera(Reg::black);
    if (FeG::camera) FeG::camera->fade(Reg::black, Screen::FADE_SECONDS, true);

    birdLeft = portrait(PLAYER_PORTRAIT, true);
    birdRight = portrait(campaignPath + "portrait.png", false);
    borderLeft = backing(*birdLeft, t, Reg::yellow);
    fillLeft = backing(*birdLeft, 0, Reg::solidBlack);
    borderRight = backing(*birdRight, t, Reg::pink);
    fillRight = backing(*birdRight, 0, Reg::solidBlack);

    auto vs = std::make_shared<feather::FeText>(0, 0.4 * H, W, std::string("VS"));
    vs->setFormat(std::string(FONT), static_cast<int>(std::floor(H / 4.5 + 0.5)), Reg::blue,
                  std::string("center"));
    add(vs);

    const int nameSize = static_cast<int>(std::floor(H / 30 + 0.5));
    const double nameY = birdLeft->y + birdLeft->height + 40;
    auto playerName = std::make_shared<feather::FeText>(birdLeft->x - birdLeft->width, nameY,
                                                        3 * birdLeft->width, std::string(PLAYER_NAME));
    playerName->setFormat(std::string(FONT), nameSize, Reg::yellow, std::string("center"));
    add(playerName);
    auto rivalName = std::make_shared<feather::FeText>(birdRight->x - birdRight->width, nameY,
                                                       3 * birdRight->width, opponentName);
    rivalName->setFormat(std::string(FONT), nameSize, Reg::pink, std::string("center"));
    add(rivalName);

    add(borderLeft);
    add(borderRight);
    add(fillLeft);
    add(fillRight);
    add(birdLeft);
    add(birdRight);

    match = std::make_shared<NextScreenAssets>(PlayState::openingPictures(false), PlayState::openingSounds());
    match->start();
}

void CampaignVsState::update(double elapsed) {
    static const std::vector<int> skipButtons{feather::FeGamepadInputID::A, feather::FeGamepadInputID::X};
    if (Screen::padJustPressed(skipButtons)) {
        skip();
        return;
    }
    if (Screen::keyJustPressed()) skip();
    feather::FeState::update(elapsed);
}

void CampaignVsState::skip() {
    if (skipped) return;
    skipped = true;
    std::weak_ptr<CampaignVsState> weak = std::static_pointer_cast<CampaignVsState>(shared_from_this());
    auto leave = [weak] {
        auto self = weak.lock();
        if (!self) return;
        Screen::switchFrom(self.get(),
                           std::make_shared<CampaignPlayState>(self->campaignPath, self->levelIndex));
    };
    if (FeG::camera)
        FeG::camera->fade(Reg::black, Screen::FADE_SECONDS, false, leave, true);
    else
        leave();
}

void CampaignVsState::destroy() {
    feather::FeState::destroy();
    borderLeft = borderRight = fillLeft = fillRight = birdLeft = birdRight = nullptr;
    if (match) match->release();
    match = nullptr;
}

} // namespace game
