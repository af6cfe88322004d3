// The match state's lifecycle and frame: construction, create, the start of play, the per-frame
// update with its collisions and overlaps, pausing, and leaving.
#include "game/match/PlayState.h"

#include <algorithm>
#include <cmath>

#include "engine/core/base/FeG.h"
#include "engine/input/FeKey.h"
#include "engine/input/FeKeyboard.h"
#include "engine/math/FePoint.h"
#include "engine/objects/FeCamera.h"
#include "engine/objects/FeQuadTree.h"
#include "engine/sound/FeSound.h"
#include "engine/sound/SoundFrontEnd.h"
#include "engine/text/FeText.h"
#include "engine/tile/FeTilemap.h"
#include "engine/tweens/FeTimer.h"
#include "engine/tweens/FeTween.h"
#include "game/match/AimLine.h"
#include "game/match/AttackEffect.h"
#include "game/match/Ball.h"
#include "game/match/BallSpawner.h"
#include "game/match/ChargeEffect.h"
#include "game/match/CrowdMember.h"
#include "game/match/EditorState.h"
#include "game/match/Goal.h"
#include "game/match/Item.h"
#include "game/match/MatchSound.h"
#include "game/match/MemberAt.h"
#include "game/match/Player.h"
#include "game/match/PongPaddle.h"
#include "game/match/RayBurst.h"
#include "game/screens/HowToPlay.h"
#include "game/screens/LevelSelectState.h"
#include "game/screens/Menu.h"
#include "game/screens/NextScreenAssets.h"
#include "platform/drawing/BitmapData.h"
#include "platform/sound/AudioMixer.h"

namespace game {

using feather::FeBasic;
using feather::FeG;

PlayState* currentPlayState() {
    return dynamic_cast<PlayState*>(FeG::get_state().get());
}

PlayState::PlayState(std::optional<std::string> levelPath_, int32_t levelIndex_) {
    players = std::make_shared<feather::FeTypedGroup<Player>>();
    teamYellow = std::make_shared<feather::FeTypedGroup<Player>>();
    teamPink = std::make_shared<feather::FeTypedGroup<Player>>();
    legs = std::make_shared<feather::FeTypedGroup<feather::FeSprite>>();
    blocks = std::make_shared<feather::FeTypedGroup<feather::FeSprite>>();
    pongBlocks = std::make_shared<feather::FeTypedGroup<PongPaddle>>();
    goals = std::make_shared<feather::FeTypedGroup<Goal>>();
    balls = std::make_shared<feather::FeTypedGroup<Ball>>();
    items = std::make_shared<feather::FeTypedGroup<Item>>();
    attacks = std::make_shared<feather::FeTypedGroup<AttackEffect>>();
    crowd = std::make_shared<feather::FeTypedGroup<CrowdMember>>();
    aimLines = std::make_shared<feather::FeTypedGroup<AimLine>>();
    levelPath = levelPath_.value_or(DEFAULT_LEVEL);
    levelIndex = levelIndex_;
}

PlayState::~PlayState() {
    ballSpawnSpins.cancelAll();
}

void PlayState::destroy() {
    // A spin's end launches a ball into this match: none may end once the match is torn down.
    ballSpawnSpins.cancelAll();
    if (crowdSound) crowdSound->destroy();
    if (ending) ending->release();
    ending = nullptr;
    // The groups that never join the member list are destroyed here; the others go with the members.
    // Destroying a group destroys its members, which the member list may hold as well: destroy() is
    // safe to run twice.
    for (const std::shared_ptr<FeBasic>& g : std::initializer_list<std::shared_ptr<FeBasic>>{
             teamYellow, teamPink, items, crowd, attacks, aimLines, goals, balls, legs, players, blocks,
             pongBlocks})
        if (g) g->destroy();
    if (aiMap) aiMap->destroy();
    for (auto& side : _crowdAhead) {
        for (const auto& member : side)
            member->destroy();
        side.clear();
    }
    feather::FeState::destroy();
}

void PlayState::onFocusLost() {
    if (!FeG::autoPause) return;
    if (crowdSound) crowdSound->onFocusLost();
    for (int32_t i = 0; players && i < players->length; ++i)
        if (auto bird = memberAt(*players, i)) bird->onFocusLost();
}

void PlayState::onFocus() {
    if (!FeG::autoPause) return;
    if (crowdSound) crowdSound->onFocus();
    for (int32_t i = 0; players && i < players->length; ++i)
        if (auto bird = memberAt(*players, i)) bird->onFocus();
}

std::vector<std::string> PlayState::openingPictures(bool editor) {
    const auto mode = editor ? HowToPlay::Mode::Editor : HowToPlay::Mode::Play;
    return {TILE_SHEET, HowToPlay::pictureId(mode, true), HowToPlay::pictureId(mode, false)};
}

std::vector<std::string> PlayState::openingSounds() {
    return {"crowdLoop"};
}

std::vector<NextScreenAssets::Blank> PlayState::openingBlankPictures(bool editor) {
    // The court's outline, and the dimmed backdrop of the how-to card the match opens with: a screen's
    // worth of fresh memory each, which the match's first frame would otherwise fill itself.
    std::vector<NextScreenAssets::Blank> blanks{{FeG::width, FeG::height, OUTLINE_BACKGROUND},
                                                {FeG::width, FeG::height, Reg::black}};
    if (editor) blanks.push_back({FeG::width, FeG::height, Reg::transparent});
    return blanks;
}

std::vector<NextScreenAssets::Blank> PlayState::blankPicturesOf(const feather::FeState* next) {
    const auto* match = dynamic_cast<const PlayState*>(next);
    return match != nullptr ? match->blankPicturesMadeAhead() : std::vector<NextScreenAssets::Blank>{};
}

std::vector<NextScreenAssets::Blank> PlayState::blankPicturesMadeAhead() const {
    std::vector<NextScreenAssets::Blank> blanks = openingBlankPictures(false);
    for (const auto& blank : slotsEntryBlankPictures())
        blanks.push_back(blank);
    return blanks;
}

std::size_t PlayState::openingHeapBytes(std::size_t birds) {
    const std::size_t frame = static_cast<std::size_t>(std::max(FeG::width, 0)) *
                              static_cast<std::size_t>(std::max(FeG::height, 0)) * sizeof(std::uint32_t);
    return 3 * frame + (birds << 20);
}

void PlayState::create() {
    if (FeG::camera) {
        FeG::camera->set_antialiasing(true);
        FeG::camera->bgColor = Reg::black;
    }
    if (FeG::sound && FeG::sound->music) FeG::sound->music->fadeOut(3.0, 0);

    crowdSound = std::make_shared<feather::FeSound>();
    crowdSound->loadEmbedded("crowdLoop", true);
    crowdSound->set_volume(0);
    crowdSound->play();

    headerHeight = static_cast<int32_t>(std::floor(FeG::height / 15.0 + 0.5));
    loadLevel();
}

std::set<Controller> PlayState::humanControllers() {
    std::set<Controller> controllers;
    for (const PlayerSlot& slot : Reg::playersData)
        if (slot.enabled && slot.controller != Controller::AI) controllers.insert(slot.controller);
    return controllers;
}

void PlayState::instructionsOverlay() {
    add(std::make_shared<HowToPlay>(HowToPlay::Mode::Play, humanControllers(), "How do I fly this thing?",
                                    std::static_pointer_cast<PlayState>(shared_from_this())));
}

void PlayState::startMatch() {
    const int32_t n = addPlayers(0.5);
    add(attacks);
    add(aimLines);
    const double W = FeG::width;
    const double H = FeG::height;
    auto ball = std::make_shared<Ball>(W * 0.5, H * 0.5);
    ball->kill();
    balls->add(ball);
    items->add(ball);
    add(goals);
    add(balls);
    add(legs);
    add(players);
    add(blocks);
    add(pongBlocks);
    ballSpawn = std::make_shared<BallSpawner>(W * 0.5, H * 0.5, ballSpawnerAlwaysVisible);
    ballSpawn->hide();
    add(ballSpawn);
    prepareOverlaps();
    // A sound is read and decoded the first time it plays: the ones play starts are read now, so that no
    // frame of play waits on a file or builds one (the buzzers are picked at random, the shouts by chance).
    for (const char* id : {"crowdCheer", "pop", "pass", "chargeShot", "hat1", "boost", "shout1", "shout2",
                           "buzzer1", "buzzer2"})
        MatchSound::preload(id);
    // Goals, passes and dashes of many birds overlap: a sound for each channel the mixer could play one on
    // is made now, so that no frame of play makes one when more overlap than ever before.
    if (feather::FeG::sound) feather::FeG::sound->makeRoom(platform::AudioMixer::MAX_CHANNELS);
    prepareEnding();
    std::weak_ptr<PlayState> weak = std::static_pointer_cast<PlayState>(shared_from_this());
    std::make_shared<feather::FeTimer>()
        ->start((n + 1) * 0.5,
                [weak](const std::shared_ptr<feather::FeTimer>&) {
                    if (auto self = weak.lock()) self->resetBall();
                },
                1)
        ->bindTo(shared_from_this());
}

namespace {

// A collision list pair of the frame: separation only.
void collide(const std::shared_ptr<FeBasic>& a, const std::shared_ptr<FeBasic>& b) {
    if (a && b) FeG::collide(a, b);
}

template <class A, class B, class F>
void overlap(const std::shared_ptr<FeBasic>& a, const std::shared_ptr<FeBasic>& b, F&& callback) {
    if (!a || !b) return;
    FeG::overlap(a, b,
                 [&callback](const std::shared_ptr<FeBasic>& first, const std::shared_ptr<FeBasic>& second) {
                     auto x = std::dynamic_pointer_cast<A>(first);
                     auto y = std::dynamic_pointer_cast<B>(second);
                     if (x && y) callback(x, y);
                 });
}

bool isBurst(const FeBasic* b) {
    return dynamic_cast<const RayBurst*>(b) || dynamic_cast<const ChargeEffect*>(b);
}

} // namespace

void PlayState::update(double elapsed) {
    static const std::vector<int> escape{feather::FeKey::ESCAPE};
    if (FeG::keys && FeG::keys->anyJustPressed(escape)) pause();
    if (paused) {
        if (pauseMenu) pauseMenu->update(elapsed);
        return;
    }
    retireLayers();
    feather::FeTypedGroup<FeBasic>::update(elapsed);
    updateCrowdVolume();
    prepareCrowd();
    collideAndOverlap();
    for (int32_t i = 0; i < players->length; ++i)
        if (auto p = memberAt(*players, i)) keepOnScreen(p);
    for (int32_t i = 0; i < items->length; ++i)
        if (auto it = memberAt(*items, i)) keepOnScreen(it);
    removeSpentEffects();
}

void PlayState::updateCrowdVolume() {
    if (!crowdSound) return;
    double d = 999999;
    feather::FePoint a, b;
    for (int32_t i = 0; i < balls->length; ++i) {
        auto ball = memberAt(*balls, i);
        if (!ball) continue;
        ball->getScreenPosition(&a);
        for (int32_t j = 0; j < goals->length; ++j) {
            auto goal = memberAt(*goals, j);
            if (!goal) continue;
            goal->getScreenPosition(&b);
            const double dist = std::hypot(a.x - b.x, a.y - b.y);
            if (dist < d) d = dist;
        }
    }
    const double target = d > 0 ? 0.05 + 5 * (FeG::width * 0.5) / (d * d) : 1;
    const double current = crowdSound->get_volume();
    crowdSound->set_volume(current > target ? current - 0.002 : current + 0.02);
}

// The match's overlap calls run one after another over the world, so a tree of every node that world can
// divide into is all any of them builds. Each call places two of the match's groups, or a group and the
// court's map; every group but the special moves' hits is counted here, so their sum with the map is the
// most objects a call places. Called again as each bird enters.
void PlayState::prepareOverlaps() {
    if (FeG::worldBounds == nullptr) return;
    int32_t objects = 1;
    auto count = [&objects](const auto& group) {
        if (group != nullptr) objects += std::max<int32_t>(group->length, 0);
    };
    count(players);
    count(items);
    count(goals);
    count(crowd);
    count(pongBlocks);
    feather::FeQuadTree::prepare(FeG::worldBounds->width, FeG::worldBounds->height, FeG::worldDivisions,
                                 objects);
}

void PlayState::collideAndOverlap() {
    collide(items, map);
    collide(players, map);
    collide(pongBlocks, map);
    auto pong = [this](const std::shared_ptr<feather::FeSprite>& s, const std::shared_ptr<PongPaddle>& p) {
        spriteTouchPong(s, p);
    };
    overlap<feather::FeSprite, PongPaddle>(items, pongBlocks, pong);
    overlap<feather::FeSprite, PongPaddle>(players, pongBlocks, pong);
    auto pp = [this](const std::shared_ptr<Player>& a, const std::shared_ptr<Player>& b) {
        playerTouchPlayer(a, b);
    };
    overlap<Player, Player>(teamYellow, teamPink, pp);
    overlap<Player, Player>(teamPink, teamYellow, pp);
    overlap<Player, Item>(
        players, items,
        [this](const std::shared_ptr<Player>& p, const std::shared_ptr<Item>& i) { playerTouchItem(p, i); });
    overlap<Item, Goal>(items, goals, [this](const std::shared_ptr<Item>& i, const std::shared_ptr<Goal>& g) {
        itemTouchGoal(i, g);
    });
    overlap<Player, Goal>(
        players, goals,
        [this](const std::shared_ptr<Player>& p, const std::shared_ptr<Goal>& g) { playerTouchGoal(p, g); });
    overlap<Player, CrowdMember>(players, crowd,
                                 [this](const std::shared_ptr<Player>& p,
                                        const std::shared_ptr<CrowdMember>& c) { playerTouchCrowd(p, c); });
    overlap<Item, CrowdMember>(items, crowd,
                               [this](const std::shared_ptr<Item>& i, const std::shared_ptr<CrowdMember>& c) {
                                   itemTouchCrowd(i, c);
                               });
    overlap<AttackEffect, Player>(attacks, players,
                                  [this](const std::shared_ptr<AttackEffect>& a,
                                         const std::shared_ptr<Player>& p) { attackTouchPlayer(a, p); });
    overlap<AttackEffect, Ball>(attacks, balls,
                                [this](const std::shared_ptr<AttackEffect>& a,
                                       const std::shared_ptr<Ball>& b) { attackTouchBall(a, b); });
}

// Bursts end themselves after a fixed number of updates and spent hit areas are only killed; a long
// match would keep every one of them. They go once dead, at the end of the frame, when no walk over
// their groups is under way.
void PlayState::removeSpentEffects() {
    for (int32_t i = 0; i < length; ++i) {
        auto m = at(i);
        if (!m || m->exists || !isBurst(m.get())) continue;
        remove(m, true);
        // A pooled effect stays with the pool that launches it again.
        if (!chargeEffects.owns(m.get()) && !starEffects.owns(m.get()) && !wallEffects.owns(m.get()))
            m->destroy();
        --i;
    }
    for (int32_t i = 0; i < attacks->length; ++i) {
        auto a = memberAt(*attacks, i);
        if (!a || a->exists) continue;
        attacks->remove(a, true);
        a->destroy();
        --i;
    }
}

void PlayState::keepOnScreen(const std::shared_ptr<feather::FeObject>& object) {
    if (!map || !object) return;
    if (map->x > object->x) object->x = map->x;
    if (object->x > map->x + map->width - blockSize) object->x = map->x + map->width - blockSize;
    if (map->y > object->y) object->y = map->y;
    if (object->y > map->y + map->height - blockSize) object->y = map->y + map->height - blockSize;
    // A fast ball can slip through the border ring, and the box above would then hold it inside the ring,
    // out of every bird's reach, so the match could never end: what has left the court comes back inside
    // the ring.
    const double left = map->x + blockSize;
    const double top = map->y + blockSize;
    const double right = map->x + map->width - blockSize - object->width;
    const double bottom = map->y + map->height - blockSize - object->height;
    if (object->x < left || object->x > right) object->x = std::clamp(object->x, left, std::max(left, right));
    if (object->y < top || object->y > bottom) object->y = std::clamp(object->y, top, std::max(top, bottom));
}

void PlayState::pause() {
    std::weak_ptr<PlayState> weak = std::static_pointer_cast<PlayState>(shared_from_this());
    showPauseMenu({{"RESUME",
                    [weak] {
                        if (auto self = weak.lock()) self->resume();
                    }},
                   {"EXIT TO LEVEL SELECT", [weak] {
                        if (auto self = weak.lock()) self->quit(std::nullopt);
                    }}});
}

void PlayState::showPauseMenu(const std::vector<MenuItemRecord>& items) {
    if (paused) return;
    paused = true;
    menuBg = std::make_shared<feather::FeSprite>(0, 0);
    menuBg->makeGraphic(FeG::width, FeG::height, Reg::black);
    menuBg->set_alpha(0.4);
    add(menuBg);
    pauseMenu = std::make_shared<Menu>(0, FeG::height * 0.5);
    pauseMenu->loadItems(items);
    add(pauseMenu);
    FeG::timeScale = 0;
}

void PlayState::resume() {
    if (!paused) return;
    paused = false;
    if (menuBg) menuBg->kill();
    if (pauseMenu) pauseMenu->kill();
    // The menu is still running the action that resumed: it leaves the member list next frame.
    if (menuBg) _retired.push_back(menuBg);
    if (pauseMenu) _retired.push_back(pauseMenu);
    FeG::timeScale = 1;
}

void PlayState::retireLayers() {
    for (auto& layer : _retired) {
        remove(layer, true);
        layer->destroy();
    }
    _retired.clear();
}

bool PlayState::beginQuit() {
    if (_quitting) return false;
    _quitting = true;
    return true;
}

void PlayState::quit(std::optional<Team> winner) {
    (void)winner;
    if (!beginQuit()) return;
    FeG::timeScale = 1;
    std::weak_ptr<PlayState> weak = std::static_pointer_cast<PlayState>(shared_from_this());
    auto leave = [weak] {
        auto self = weak.lock();
        if (!self) return;
        if (self->crowdSound) {
            self->crowdSound->stop();
            self->crowdSound->kill();
        }
        FeG::switchState(std::make_shared<LevelSelectState>(self->levelIndex));
    };
    if (FeG::camera)
        FeG::camera->fade(Reg::black, 0.25, false, leave);
    else
        leave();
}

} // namespace game
