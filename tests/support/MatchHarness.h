#pragma once
// A match on the engine harness: the game's assets, a match of the test's choosing as the current state
// (a court the game knows, a court of the test's own, or a bare match without one), the birds and balls a
// test adds, the match's random draws scripted and its sounds recorded, and the slots filled as the test
// says. ScreenHarness, the level above, adds the game's screens.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/base/FeG.h"
#include "engine/core/base/FeStateClass.h"
#include "engine/core/loop/FeState.h"
#include "engine/input/FeKey.h"
#include "engine/objects/FeCamera.h"
#include "engine/objects/FeObject.h"
#include "game/core/Reg.h"
#include "game/match/AIPlayer.h"
#include "game/match/AimLine.h"
#include "game/match/AttackEffect.h"
#include "game/match/Ball.h"
#include "game/match/BirdStats.h"
#include "game/match/ChargeEffect.h"
#include "game/match/MatchLog.h"
#include "game/match/MatchRandom.h"
#include "game/match/MatchSound.h"
#include "game/match/Pass.h"
#include "game/match/PlayState.h"
#include "game/match/Player.h"
#include "game/match/Tackle.h"
#include "shell/ApplicationMain.h"
#include "tests/support/EngineHarness.h"

namespace qvtest {

// A match without a court: only the groups the birds fill are members, and the frame is their update.
class BareMatch : public game::PlayState {
public:
    BareMatch();
    void create() override;
    void update(double elapsed) override;
};

// The current state as a T; none when it is another.
template <class T> std::shared_ptr<T> current() {
    return std::dynamic_pointer_cast<T>(feather::FeG::get_state());
}

// The court's outline: the picture a match draws right after its map; none before the map is built.
std::shared_ptr<feather::FeSprite> courtOutline(const game::PlayState& court);

// Expects every bird of `match` to draw its aim line, and every computer bird its shot prediction, on a
// canvas as they make it: of its size, clear throughout, hidden until used, each line's its own and one
// shared by the predictions; and each canvas made before the picture of serial `before`.
void expectBirdCanvasesMadeBefore(const game::PlayState& match, std::uint64_t before);

// A bird's description as its file would give it.
nlohmann::ordered_json birdData(const std::string& special = "boost");
game::BirdGraphics birdGraphics(bool yellow, int variant = 0);

// The match's random fractions: the queued ones first, then the fallback, or with none a seeded
// generator's.
class ScriptedRandom {
public:
    std::deque<double> queue;
    std::optional<double> fallback;
    // Fractions handed out so far.
    int draws = 0;

    void seed(unsigned value) { _engine.seed(value); }
    double next();

private:
    std::mt19937 _engine{1};
};

// A camera that records the fades and shakes started on it, then runs them as any camera does.
class RecordingCamera : public feather::FeCamera {
public:
    RecordingCamera();
    int fades = 0;
    // Of the fades recorded, those that ran to their end.
    int fadesEnded = 0;
    double fadeDuration = 0;
    int shakes = 0;
    double shakeIntensity = 0;
    double shakeDuration = 0;

    void fade(std::uint32_t Color = 0xFF000000u, double Duration = 1.0, bool FadeIn = false,
              std::function<void()> OnComplete = {}, bool Force = false) override;
    void shake(double Intensity = 0.05, double Duration = 0.5, std::function<void()> OnComplete = {},
               bool Force = true, std::optional<feather::FeAxes> Axes = std::nullopt) override;
};

class MatchHarness : public EngineHarness {
public:
    struct Options {
        // The whole game as the executable starts it; otherwise only the engine with the game's assets, on
        // an empty state of the game's size (1920 by 1080).
        bool wholeGame = true;
        // A small stage keeps the software frames cheap; the game area stays 1920 by 1080.
        int stageWidth = 640;
        int stageHeight = 360;
        // Frames run before the constructor returns: the game's first frame, before a test changes
        // state.
        int framesAfterBoot = 1;
        // Only the engine: false runs one update each frame, whatever its length, as the game itself
        // does (a fixed step of 1/60 s would now and then run two updates or none in a 16 ms frame).
        bool fixedTimestep = true;
    };

    // Only the engine, one update a frame: where a case builds its own match or screen.
    static Options engineOnly(int stageWidth = 192, int stageHeight = 108) {
        return {false, stageWidth, stageHeight, 1, false};
    }

    explicit MatchHarness(const Options& options);
    MatchHarness() : MatchHarness(Options{}) {}
    ~MatchHarness() override;

    // Every platform frame is one update of exactly this many seconds when the step is not fixed (the
    // harness clock moves 16 ms).
    static constexpr double FRAME = 0.016;

    // Only the engine: the empty state it started on, once a frame has run.
    std::shared_ptr<feather::FeState> state;
    // The match the harness started, and its first ball when it started on a court.
    std::shared_ptr<game::PlayState> match;
    std::shared_ptr<game::Ball> ball;
    ScriptedRandom random;
    // The match's sounds by id, in the order asked for.
    std::vector<std::string> sounds;

    // Every slot disabled, then the given ones enabled: (teamName, controller), named as the slots name
    // them.
    static void slots(const std::vector<std::pair<std::string, std::string>>& enabled);

    // Makes the state current (its create runs on the next frame) and steps once, past the how-to-play
    // page.
    template <class S> std::shared_ptr<S> enter(std::shared_ptr<S> next) {
        feather::FeG::switchState(next);
        step(1);
        skipHowToPlay();
        return next;
    }
    // Steps until the current state is a T; the number of frames it took, or -1 after `limit` frames.
    template <class T> int framesUntil(int limit) {
        for (int frame = 1; frame <= limit; ++frame) {
            step();
            if (current<T>()) return frame;
        }
        return -1;
    }
    // A bare match as the current state, for a case that adds its own birds and balls.
    void startBareMatch();
    // A match on the court `level`, stepped until it is built and its first ball is out. The players'
    // overlay is left up: nobody enters unless a test adds its birds or fills the slots before.
    void startCourtMatch(const std::string& level = "assets/levels/level1.png");
    // Ends the how-to-play page the current state shows, as a dismissed page ends when its background
    // has faded, and starts the match; false when no page was up.
    static bool skipHowToPlay();

    // The random fractions come from this queue first, then from the fallback.
    void script(std::vector<double> values, double fallback = 0.5);
    // Makes `random` the match's source, as it stands.
    void useScriptedRandom();

    // Replaces the current state's camera with a recording one.
    std::shared_ptr<RecordingCamera> recordCamera();

    // One fixed step of the engine without drawing.
    void tick(int count = 1);

    bool played(const std::string& id) const { return count(id) > 0; }
    int count(const std::string& id) const;

    // A bird of the bare match, steered by the device named as the slots name it ("keyboard", "gamepad",
    // …), or none for a bird nothing steers; the description as its file would give it.
    template <class Bird = game::Player>
    std::shared_ptr<Bird> addBird(std::optional<std::string> controller = "keyboard", bool yellow = true,
                                  const nlohmann::ordered_json& data = birdData(), double x = 900,
                                  double y = 500) {
        std::optional<game::Controller> device;
        if (controller) device = game::controllerFromText(*controller);
        auto bird =
            game::Player::create<Bird>(x, y, yellow ? game::Team::YELLOW : game::Team::PINK,
                                       yellow ? game::Reg::yellow : game::Reg::pink, device,
                                       birdGraphics(yellow), match.get(), game::BirdStats::fromJson(data));
        join(bird, yellow);
        return bird;
    }
    std::shared_ptr<game::Ball> addBall(double x, double y);
    // A computer bird wired into the match as the match's entry does it, without the entry's delay.
    // Without a description the bird plays as the default bird.
    std::shared_ptr<game::AIPlayer> bot(double x, double y, bool yellow,
                                        const game::BirdStats& data = game::DEFAULT_BIRD);

    template <class T> std::vector<std::shared_ptr<T>> membersOf() const {
        std::vector<std::shared_ptr<T>> found;
        for (const auto& m : *match->members)
            if (auto t = std::dynamic_pointer_cast<T>(m)) found.push_back(t);
        return found;
    }
    static double speedOf(const feather::FeObject& o) { return std::hypot(o.velocity->x, o.velocity->y); }

private:
    void join(const std::shared_ptr<game::Player>& bird, bool yellow);
};

// The match harness as a GoogleTest fixture, booted before each case with the options given.
class MatchTest : public ::testing::Test, public MatchHarness {
protected:
    explicit MatchTest(const Options& options) : MatchHarness(options) {}
};

// Birds and balls in a bare match, one update a frame, the random draws scripted (0.5 once the queue
// is empty).
class PlayerFixture : public MatchTest {
protected:
    PlayerFixture() : MatchTest(engineOnly()) {}
    void SetUp() override {
        script({});
        startBareMatch();
    }
};

// Computer birds on a court each case starts, at the engine's fixed step, the random draws from a
// seeded generator once the queue is empty.
class AIMatchFixture : public MatchTest {
protected:
    AIMatchFixture() : MatchTest({false, 192, 108, 0, true}) {}
};

} // namespace qvtest
