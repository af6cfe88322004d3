// Closing the loop of a match: the next ball out of the spinning marker, and the win.
#include "game/match/PlayState.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/base/FeG.h"
#include "engine/graphics/FeGraphic.h"
#include "engine/math/FeAngle.h"
#include "engine/math/FePoint.h"
#include "engine/math/FeRandom.h"
#include "engine/sound/FeSound.h"
#include "engine/text/FeText.h"
#include "engine/tile/FeTilemap.h"
#include "engine/tweens/FeEase.h"
#include "engine/tweens/FeTimer.h"
#include "engine/tweens/FeTween.h"
#include "engine/tweens/VarTween.h"
#include "game/match/Ball.h"
#include "game/match/BallSpawner.h"
#include "game/match/CrowdMember.h"
#include "game/match/Goal.h"
#include "game/match/MatchRandom.h"
#include "game/match/MatchSound.h"
#include "game/match/MemberAt.h"
#include "game/match/Player.h"
#include "game/match/PongPaddle.h"
#include "game/match/Snake.h"
#include "game/match/Trophy.h"
#include "game/screens/NextScreenAssets.h"
#include "platform/drawing/BitmapData.h"
#include "platform/window/Application.h"

namespace game {

using feather::FeG;

void PlayState::resetBall() {
    if (!ballSpawn) return;
    ballSpawn->set_angle(0);
    ballSpawn->show();
    const double d = MatchRandom::fraction() * 3 + 2;
    const double s = MatchRandom::fraction() * 360;
    feather::FeTweenOptions options;
    options.ease = feather::FeEase::quadInOut;
    // A spin never outlives this match (see ballSpawnSpins), so it may name the match directly: the
    // function then fits in place and starting a spin again builds nothing.
    options.onComplete = [this, s](const std::shared_ptr<feather::FeTween>&) { launchBall(s); };
    ballSpawnSpins.tween(ballSpawn, &BallSpawner::angle, s + 720, d, std::move(options),
                         &BallSpawner::set_angle);
    const int32_t n = FeG::random ? FeG::random->_int(1, 2) : 1;
    MatchSound::play("buzzer" + std::to_string(n));
}

void PlayState::launchBall(double s) {
    auto ball = balls->getFirstDead();
    // Every ball of the match is in play (a court editor test ball, say): nothing to launch.
    if (!ball) {
        if (ballSpawn) ballSpawn->hide();
        return;
    }
    ball->revive();
    feather::FePoint o, v;
    feather::FeAngle::getCartesianCoords(50, s - 90, &o);
    feather::FeAngle::getCartesianCoords(300, s - 90, &v);
    ball->setPosition(FeG::width * 0.5 + o.x, FeG::height * 0.5 + o.y);
    ball->velocity->set(v.x, v.y);
    if (ballSpawn) ballSpawn->hide();
}

void PlayState::win(Team team) {
    const uint32_t colour = team == Team::YELLOW ? Reg::yellow : Reg::pink;
    for (int32_t i = 0; i < players->length; ++i)
        if (auto p = memberAt(*players, i); p && p->teamName != team) p->kill();

    const std::string side(toText(team));
    std::string banner = side;
    std::transform(banner.begin(), banner.end(), banner.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    auto text = std::make_shared<feather::FeText>(0, FeG::height * 0.5, FeG::width, banner + " WIN");
    text->setFormat(std::string("assets/fonts/Geomanist-Black.otf"), 84, colour, std::string("center"));
    add(text);

    if (map)
        for (int32_t x = 1; x <= map->widthInTiles - 2; ++x)
            for (int32_t y = 1; y <= map->heightInTiles - 2; ++y)
                map->setTile(x, y, 0, true);

    blocks->kill();
    pongBlocks->kill();
    balls->kill();
    if (ballSpawn) ballSpawn->kill();
    goals->kill();

    auto& ahead = _crowdAhead[team == Team::YELLOW ? 0 : 1];
    for (int32_t i = 0; i < CROWD_SIZE; ++i) {
        auto member = static_cast<std::size_t>(i) < ahead.size()
                          ? ahead[static_cast<std::size_t>(i)]
                          : CrowdMember::make(crowdX(i), FeG::height, team);
        member->start(0.025 * (i - 1));
        crowd->add(member);
    }
    for (auto& side : _crowdAhead)
        side.clear();
    add(crowd);

    if (MatchRandom::fraction() < 0.95) {
        auto trophy = std::make_shared<Trophy>(FeG::width * 0.5, FeG::height * 0.5);
        items->add(trophy);
        add(trophy);
    } else {
        for (int i = 0; i < 5; ++i) {
            auto snake = std::make_shared<Snake>(FeG::width * 0.5, FeG::height * 0.5);
            items->add(snake);
            add(snake);
        }
    }

    MatchSound::play("victoryMusic-" + side, 1);
    if (crowdSound) {
        std::weak_ptr<feather::FeSound> sound = crowdSound;
        crowdSound->fadeOut(4.0, 0, [sound](const std::shared_ptr<feather::FeTween>&) {
            if (auto s = sound.lock()) s->stop();
        });
    }
    std::weak_ptr<PlayState> weak = std::static_pointer_cast<PlayState>(shared_from_this());
    std::make_shared<feather::FeTimer>()
        ->start(
            4.5,
            [weak, team](const std::shared_ptr<feather::FeTimer>&) {
                if (auto self = weak.lock()) self->quit(team);
            },
            1)
        ->bindTo(shared_from_this());
}

void PlayState::prepareCrowd() {
    // Each spectator is two copies of its sheet, its own and its silhouette: the nineteen made on the
    // frame of the winning goal held it for several frames' time. A side one goal from winning gets them
    // a frame at a time instead, while its next ball is still to come.
    const int32_t scores[2] = {score1, score2};
    for (int side = 0; side < 2; ++side) {
        auto& ahead = _crowdAhead[side];
        if (scores[side] < scoreToWin - 1 || scores[side] >= scoreToWin ||
            ahead.size() >= static_cast<std::size_t>(CROWD_SIZE))
            continue;
        const Team team = side == 0 ? Team::YELLOW : Team::PINK;
        auto member = CrowdMember::make(crowdX(static_cast<int32_t>(ahead.size())), FeG::height, team);
        // Drawn scaled and smoothed, each spectator is drawn from a texture of its own sheet: made now too,
        // nineteen of them would otherwise be made on the frame the crowd first shows.
        if (auto* app = platform::Application::current(); app && member->graphic && member->graphic->bitmap)
            app->prepareTexture(*member->graphic->bitmap);
        ahead.push_back(member);
    }
}

double PlayState::crowdX(int32_t i) {
    return i * FeG::width / 18.0;
}

void PlayState::prepareEnding() {
    if (ending) return;
    // Several seconds of music and the crowd's sheets, decoded on the frame of the fifth goal, would
    // hold that frame for several frames' time.
    ending = std::make_shared<NextScreenAssets>(
        std::vector<std::string>{"assets/images/crowd_yellow.png", "assets/images/crowd_pink.png",
                                 "assets/images/trophy.png", "assets/images/snake.png"},
        std::vector<std::string>{"victoryMusic-yellow", "victoryMusic-pink"});
    ending->start();
}

void PlayState::addCrown() {}

} // namespace game
