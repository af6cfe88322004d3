/*
 * Brings up matches for tests on top of the engine harness and puts recording or scripted parts in
 * place of the game's own. The constructor boots the engine or the whole game; startBareMatch or
 * startCourtMatch then switches the state and steps frames to bring the match up. addBall, bot and
 * join put things into that match's groups, so they need `match` set first. Random draws reach
 * ScriptedRandom through MatchRandom's hook and sounds reach `sounds` through MatchSound's, both
 * bound to the harness object.
 */
#include "tests/support/MatchHarness.h"

#include <algorithm>
#include <cstdint>
#include <set>

#include "engine/core/base/FeStateClass.h"
#include "engine/core/loop/FeGame.h"
#include "engine/objects/CameraFrontEnd.h"
#include "engine/objects/FeSprite.h"
#include "engine/tile/FeTilemap.h"
#include "game/match/AIAim.h"
#include "game/match/AIPlayer.h"
#include "game/match/AimLine.h"
#include "game/match/MatchRandom.h"
#include "game/match/MatchSound.h"
#include "game/match/MemberAt.h"
#include "game/screens/HowToPlay.h"
#include "platform/drawing/BitmapData.h"
#include "shell/ApplicationMain.h"

namespace qvtest {

RecordingCamera::RecordingCamera() : feather::FeCamera(0, 0, feather::FeG::width, feather::FeG::height) {}

// Wraps the caller's callback so that fadesEnded goes up first and the callback, if there is one,
// runs after it. The fade is counted when asked for, so `fades` above `fadesEnded` means one has
// not run to its end.
void RecordingCamera::fade(std::uint32_t Color, double Duration, bool FadeIn,
                           std::function<void()> OnComplete, bool Force) {
    ++fades;
    fadeDuration = Duration;
    feather::FeCamera::fade(
        Color, Duration, FadeIn,
        [this, then = std::move(OnComplete)] {
            ++fadesEnded;
            if (then) then();
        },
        Force);
}

void RecordingCamera::shake(double Intensity, double Duration, std::function<void()> OnComplete, bool Force,
                            std::optional<feather::FeAxes> Axes) {
    ++shakes;
    shakeIntensity = Intensity;
    shakeDuration = Duration;
    feather::FeCamera::shake(Intensity, Duration, std::move(OnComplete), Force, Axes);
}

BareMatch::BareMatch() : game::PlayState("assets/levels/level1.png", 0) {}

// Neither this nor update calls PlayState's own version, so what those set up or do in a frame is
// missing here and a test must add what it needs.
void BareMatch::create() {
    add(attacks);
    add(aimLines);
    add(balls);
    add(legs);
    add(players);
}

void BareMatch::update(double elapsed) {
    feather::FeState::update(elapsed);
}

std::shared_ptr<feather::FeSprite> courtOutline(const game::PlayState& court) {
    if (!court.map) return nullptr;
    // Stops one short of the end, since the answer is the member right after the map. With the map
    // at 3, member 4 is returned, or null when that is not a sprite.
    for (int32_t i = 0; i + 1 < court.length; ++i)
        if (game::memberAt(court, i) == std::static_pointer_cast<feather::FeBasic>(court.map))
            return std::dynamic_pointer_cast<feather::FeSprite>(game::memberAt(court, i + 1));
    return nullptr;
}

void expectBirdCanvasesMadeBefore(const game::PlayState& match, std::uint64_t before) {
    // The pixel a canvas of the clear colour holds, as the bitmap keeps it.
    const std::uint32_t clear = platform::BitmapData(1, 1, true, game::AimLine::CANVAS_COLOUR).pixels()[0];
    auto expectCanvas = [&](const std::shared_ptr<platform::BitmapData>& canvas, int32_t width,
                            int32_t height, const std::string& what) {
        // A fatal assertion in a lambda leaves only the lambda, so the loop below still goes on.
        ASSERT_NE(canvas, nullptr) << what;
        EXPECT_LT(canvas->serial(), before) << what << " was made as the bird came in";
        EXPECT_EQ(canvas->width, width) << what;
        EXPECT_EQ(canvas->height, height) << what;
        const std::uint32_t* pixels = canvas->pixels();
        EXPECT_TRUE(std::all_of(pixels, pixels + static_cast<std::size_t>(canvas->width) * canvas->height,
                                [clear](std::uint32_t p) { return p == clear; }))
            << what << " is not clear throughout";
    };
    // The quarter width is rounded before it is doubled: a game 1920 wide gives floor(480.5) = 480
    // and a side of 960.
    const int32_t side = 2 * static_cast<int32_t>(std::floor(feather::FeG::width * 0.25 + 0.5));
    std::set<const platform::BitmapData*> lines;
    std::shared_ptr<platform::BitmapData> predictions;
    for (int32_t i = 0; i < match.players->length; ++i) {
        auto bird = game::memberAt(*match.players, i);
        ASSERT_NE(bird, nullptr);
        ASSERT_NE(bird->aimLine, nullptr);
        const std::string name = "bird " + std::to_string(i) + "'s ";
        auto line = bird->aimLine->get_pixels();
        expectCanvas(line, side, side, name + "aim line");
        EXPECT_FALSE(bird->aimLine->visible) << name << "aim line";
        // insert reports false for a pointer already in the set, which is how two birds on one
        // canvas are found.
        EXPECT_TRUE(lines.insert(line.get()).second) << name << "aim line shares its canvas";
        auto computer = std::dynamic_pointer_cast<game::AIPlayer>(bird);
        if (!computer) continue;
        ASSERT_NE(computer->aiAim, nullptr);
        auto prediction = computer->aiAim->get_pixels();
        expectCanvas(prediction, feather::FeG::width - 2 * match.marginX,
                     feather::FeG::height - 2 * match.marginY, name + "shot prediction");
        EXPECT_FALSE(computer->aiAim->visible) << name << "shot prediction";
        // Each prediction is compared with the one before it, so equality along the chain means a
        // single canvas for them all.
        if (predictions) {
            EXPECT_EQ(prediction, predictions) << name << "shot prediction has a canvas of its own";
        }
        predictions = prediction;
    }
}

nlohmann::ordered_json birdData(const std::string& special) {
    return {{"carrySpeed", 400},      {"flySpeed", 650}, {"thrustPower", 6000}, {"angularSpeed", 4750},
            {"maxTackleSpeed", 1750}, {"attack", 5},     {"defense", 5},        {"special", special}};
}

game::BirdGraphics birdGraphics(bool yellow, int variant) {
    // Yellow with variant 0 gives birdyellow0.png, trail_yellow0.png and trail_small_yellow0.png,
    // but legyellow.png: the leg takes no variant.
    const std::string side = yellow ? "yellow" : "pink";
    const std::string v = std::to_string(variant);
    game::BirdGraphics graphics;
    graphics.bird = "assets/birds/10player/bird" + side + v + ".png";
    graphics.leg = "assets/birds/10player/leg" + side + ".png";
    graphics.trail = "assets/images/trail_" + side + v + ".png";
    graphics.trailSmall = "assets/images/trail_small_" + side + v + ".png";
    return graphics;
}

double ScriptedRandom::next() {
    // Counts the draw whichever source answers. After script({0.1, 0.9}, 0.5), four draws give
    // 0.1, 0.9, 0.5 and 0.5; the generator is reached, and advanced, only without a fallback.
    ++draws;
    if (!queue.empty()) {
        const double value = queue.front();
        queue.pop_front();
        return value;
    }
    if (fallback) return *fallback;
    return std::uniform_real_distribution<double>(0, 1)(_engine);
}

MatchHarness::MatchHarness(const Options& options)
    : EngineHarness({options.stageWidth, options.stageHeight, {}, platform::Backend::Headless},
                    options.wholeGame ? Mode::Game : Mode::Engine,
                    feather::feStateClassOf<feather::FeState>(), 1920, 1080) {
    // The assets and the timestep are set after the base has booted and before the frames below
    // run. With the whole game, options.fixedTimestep is not read.
    if (!options.wholeGame) {
        game::ApplicationMain::initAssets();
        feather::FeG::fixedTimestep = options.fixedTimestep;
    }
    step(options.framesAfterBoot);
    if (!options.wholeGame) state = feather::FeG::get_state();
    // Hooked up after the boot frames, so sounds played in them are not in `sounds`.
    game::MatchSound::onPlay = [this](const std::string& id) { sounds.push_back(id); };
}

MatchHarness::~MatchHarness() {
    // Members outlive the destructor's body, so without these resets the harness would still hold
    // the ball, match and state while the engine is torn down.
    ball.reset();
    match.reset();
    state.reset();
    // While the sources and listeners that point into this harness still exist.
    feather::FeG::teardown();
}

void MatchHarness::slots(const std::vector<std::pair<std::string, std::string>>& enabled) {
    // Every slot goes off first, so one enabled by an earlier call does not stay on.
    for (auto& slot : game::Reg::playersData)
        slot.enabled = false;
    for (std::size_t i = 0; i < enabled.size() && i < game::Reg::playersData.size(); ++i) {
        auto& slot = game::Reg::playersData[i];
        const bool yellow = enabled[i].first == "yellow";
        slot.enabled = true;
        EXPECT_TRUE(slot.setText("teamName", enabled[i].first));
        EXPECT_TRUE(slot.setText("controller", enabled[i].second));
        slot.teamColour = yellow ? game::Reg::yellow : game::Reg::pink;
        slot.birdType = "10player";
        slot.gamepadID = static_cast<int32_t>(i);
    }
}

void MatchHarness::startBareMatch() {
    match = std::make_shared<BareMatch>();
    feather::FeG::switchState(match);
    step();
}

void MatchHarness::startCourtMatch(const std::string& level) {
    // Set before the match is made, so draws while it is built already come from `random`.
    useScriptedRandom();
    feather::FeG::switchState(std::make_shared<game::PlayState>(level, 0));
    // Past the how-to-play page, the match starts.
    for (int i = 0; i < 20 && (match == nullptr || match->balls->length == 0); ++i) {
        step();
        skipHowToPlay();
        match = std::dynamic_pointer_cast<game::PlayState>(feather::FeG::get_state());
    }
    ASSERT_NE(match, nullptr);
    ASSERT_NE(match->aiMap, nullptr) << "the court " << level << " was not built";
    ASSERT_GT(match->balls->length, 0) << "the match did not start";
    ball = match->balls->members->at(0);
}

bool MatchHarness::skipHowToPlay() {
    auto current = feather::FeG::get_state();
    if (!current || !current->members) return false;
    for (const auto& member : *current->members) {
        auto page = std::dynamic_pointer_cast<game::HowToPlay>(member);
        // A page already dismissed is passed over, so a second call cannot start the match again
        // through it.
        if (!page || !page->exists || page->skipped) continue;
        page->skipped = true;
        if (auto playing = page->playState.lock()) playing->startMatch();
        page->kill();
        return true;
    }
    return false;
}

// Replaces what is left of an earlier queue, but keeps `draws` and the generator's state.
void MatchHarness::script(std::vector<double> values, double fallback) {
    random.queue = std::deque<double>(values.begin(), values.end());
    random.fallback = fallback;
    useScriptedRandom();
}

void MatchHarness::useScriptedRandom() {
    // Reads `random` at each draw, so a later change to its queue, fallback or seed takes effect
    // at once.
    game::MatchRandom::set([this] { return random.next(); });
}

std::shared_ptr<RecordingCamera> MatchHarness::recordCamera() {
    auto camera = std::make_shared<RecordingCamera>();
    feather::FeG::cameras->reset(camera);
    return camera;
}

void MatchHarness::tick(int count) {
    for (int i = 0; i < count; ++i)
        feather::FeG::game->step();
}

int MatchHarness::count(const std::string& id) const {
    int n = 0;
    for (const auto& s : sounds)
        n += s == id ? 1 : 0;
    return n;
}

std::shared_ptr<game::Ball> MatchHarness::addBall(double x, double y) {
    auto added = std::make_shared<game::Ball>(x, y);
    match->balls->add(added);
    match->items->add(added);
    return added;
}

// Unlike addBird, passes no input device, and takes its pictures from assets/images, where the leg
// has a number as well.
std::shared_ptr<game::AIPlayer> MatchHarness::bot(double x, double y, bool yellow,
                                                  const game::BirdStats& data) {
    const std::string team = yellow ? "yellow" : "pink";
    game::BirdGraphics graphics;
    graphics.bird = "assets/images/bird" + team + "0.png";
    graphics.leg = "assets/images/leg" + team + "0.png";
    graphics.trail = "assets/images/trail_" + team + "0.png";
    graphics.trailSmall = "assets/images/trail_small_" + team + "0.png";
    auto bird = game::Player::create<game::AIPlayer>(x, y, yellow ? game::Team::YELLOW : game::Team::PINK,
                                                     yellow ? game::Reg::yellow : game::Reg::pink, graphics,
                                                     match.get(), data);
    bird->map = match->aiMap;
    bird->gamePadID = 0;
    join(bird, yellow);
    // These are the match's own groups, so balls and birds added afterwards are seen by this bird
    // too.
    bird->balls = match->balls;
    bird->goals = match->goals;
    bird->players = match->players;
    return bird;
}

// Both addBird and bot end up here, so a bird they make is in `players` and in exactly one team.
void MatchHarness::join(const std::shared_ptr<game::Player>& bird, bool yellow) {
    match->players->add(bird);
    (yellow ? match->teamYellow : match->teamPink)->add(bird);
}

} // namespace qvtest
