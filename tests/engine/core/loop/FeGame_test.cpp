/*
 * Drives the whole game object through a harness and checks what happens in which order. Small
 * subclasses of the engine's types, along with a set of signal listeners, append a word to one
 * global journal and then mostly hand on to their base. A typical test boots, sets up its objects,
 * clears the journal, steps some frames and compares the entries. Signals are heard only after
 * listen has been called, which needs the engine's signal table to exist.
 */
#include "engine/core/loop/FeGame.h"

#include "engine/core/base/FeG.h"
#include "engine/core/base/SignalFrontEnd.h"
#include "engine/core/loop/FeState.h"
#include "engine/core/loop/PluginFrontEnd.h"
#include "engine/effects/postprocess/PostProcess.h"
#include "engine/graphics/BitmapFrontEnd.h"
#include "engine/graphics/FeGraphic.h"
#include "engine/input/IFeInputManager.h"
#include "engine/input/InputFrontEnd.h"
#include "engine/objects/CameraFrontEnd.h"
#include "engine/objects/FeCamera.h"
#include "engine/sound/FeSound.h"
#include "engine/sound/SoundFrontEnd.h"
#include "engine/text/FeFocusLostScreen.h"
#include "platform/display/Stage.h"
#include "tests/support/EngineHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using feather::FeG;

namespace {

// Global because the objects that write to it are created and destroyed by the engine at times of
// its own; the fixture empties it around each test.
std::vector<std::string> journal;

struct GameSignalRecorder {
    void preUpdate() { journal.push_back("preUpdate"); }
    void postUpdate() { journal.push_back("postUpdate"); }
    void preDraw() { journal.push_back("preDraw"); }
    void postDraw() { journal.push_back("postDraw"); }
    void stateSwitched() { journal.push_back("stateSwitched"); }
    void preStateCreate(std::shared_ptr<feather::FeState>) { journal.push_back("preStateCreate"); }
    void gameStarted() { journal.push_back("gameStarted"); }
};
// The listeners keep its address, so it has to outlive each engine run; a local in listen would be
// gone by the first signal.
GameSignalRecorder recorder;

// Call this once per boot, after the engine is up or inside the state factory, since FeG::signals
// must be there.
void listen() {
    auto& s = *FeG::signals;
    s.preUpdate->add({&recorder, &GameSignalRecorder::preUpdate});
    s.postUpdate->add({&recorder, &GameSignalRecorder::postUpdate});
    s.preDraw->add({&recorder, &GameSignalRecorder::preDraw});
    s.postDraw->add({&recorder, &GameSignalRecorder::postDraw});
    s.stateSwitched->add({&recorder, &GameSignalRecorder::stateSwitched});
    s.preStateCreate->add({&recorder, &GameSignalRecorder::preStateCreate});
    s.gameStarted->add({&recorder, &GameSignalRecorder::gameStarted});
}

// Writes its entry before calling the base, so the state's own entry comes ahead of those its
// members make.
class JournalState : public feather::FeState {
public:
    explicit JournalState(std::string name = "state") : name(std::move(name)) {}
    std::string name;
    void create() override { journal.push_back(name + ".create"); }
    void update(double elapsed) override {
        journal.push_back(name + ".update");
        feather::FeState::update(elapsed);
    }
    void draw() override {
        journal.push_back(name + ".draw");
        feather::FeState::draw();
    }
    void destroy() override {
        journal.push_back(name + ".destroy");
        feather::FeState::destroy();
    }
};

class JournalPlugin : public feather::FeBasic {
public:
    explicit JournalPlugin(std::string name) : name(std::move(name)) {}
    std::string name;
    // Records the bare name without a suffix, so a test chooses the whole journal entry.
    void update(double) override { journal.push_back(name); }
};

// Stands in for an input device and only records, with a separate word for each call.
class JournalInput : public feather::IFeInputManager {
public:
    void reset() override { journal.push_back("input.reset"); }
    void update() override { journal.push_back("inputs"); }
    void onFocus() override { journal.push_back("input.onFocus"); }
    void onFocusLost() override { journal.push_back("input.onFocusLost"); }
    void destroy() override {}
};

class JournalCamera : public feather::FeCamera {
public:
    // A small 64x64 camera, unlike the one of the game's size that a switch creates.
    JournalCamera() : feather::FeCamera(0, 0, 64, 64, 1) {}
    void update(double elapsed) override {
        journal.push_back("camera");
        feather::FeCamera::update(elapsed);
    }
};

// Each reports its own end, so a switch's teardown can be read in the order it happened.
class JournalGraphic : public feather::FeGraphic {
public:
    // Has no bitmap behind it. The key doubles as the journal name, and persist decides whether a
    // state switch leaves it in the cache.
    JournalGraphic(std::string key, bool persist) : feather::FeGraphic(key, nullptr, persist), name(key) {}
    std::string name;
    void destroy() override {
        journal.push_back(name + ".destroy");
        feather::FeGraphic::destroy();
    }
};

class JournalSound : public feather::FeSound {
public:
    explicit JournalSound(std::string name) : name(std::move(name)) {}
    std::string name;
    void destroy() override {
        journal.push_back(name + ".destroy");
        feather::FeSound::destroy();
    }
};

// Put into a state to show that the state's destroy reaches its members.
class JournalMember : public feather::FeBasic {
public:
    void destroy() override {
        journal.push_back("member.destroy");
        feather::FeBasic::destroy();
    }
};

// Records its end instead of its updates, and its type lets a test check that a switch has
// replaced it.
class EndingCamera : public feather::FeCamera {
public:
    EndingCamera() : feather::FeCamera(0, 0, 64, 64, 1) {}
    void destroy() override {
        journal.push_back("camera.destroy");
        feather::FeCamera::destroy();
    }
};

// Records the three calls the game makes on a view, with the view's name in front, so several
// views in one chain can be told apart.
class JournalPostProcess : public feather::PostProcess {
public:
    explicit JournalPostProcess(std::string name)
        : feather::PostProcess("no shader"), name(std::move(name)) {}
    std::string name;
    void update(double elapsed) override {
        journal.push_back(name + ".update");
        feather::PostProcess::update(elapsed);
    }
    void capture() override {
        journal.push_back(name + ".capture");
        feather::PostProcess::capture();
    }
    void rebuild() override {
        journal.push_back(name + ".rebuild");
        feather::PostProcess::rebuild();
    }
};

class FeGameTest : public ::testing::Test {
protected:
    std::unique_ptr<qvtest::EngineHarness> harness;
    void SetUp() override { journal.clear(); }
    void TearDown() override {
        // The harness goes first, because shutting the engine down can still write entries; the
        // journal is emptied after that.
        harness.reset();
        journal.clear();
    }
    void boot() {
        harness = qvtest::EngineHarness::bootEngine([] { return std::make_shared<JournalState>(); });
        // With the variable step each harness step gives one update with that frame's time, which
        // keeps the expected journals short. Tests of the fixed step turn it on again.
        FeG::fixedTimestep = false;
    }
    // Valid only after a boot, as it dereferences the global game pointer.
    feather::FeGame& game() { return *FeG::game; }
    // The screen shown while the window is out of focus, found among the game object's children.
    std::shared_ptr<feather::FeFocusLostScreen> focusLostScreen() {
        for (int i = 0; i < game().numChildren(); ++i) {
            if (auto screen = std::dynamic_pointer_cast<feather::FeFocusLostScreen>(game().getChildAt(i)))
                return screen;
        }
        return nullptr;
    }
};

TEST_F(FeGameTest, StartUpCreatesTheFirstStateAndFiresGameStartedAfterIt) {
    harness = qvtest::EngineHarness::bootEngine([] {
        // Listening has to start inside the factory: the start-up signals are fired during the
        // boot, so a call to listen after it would miss them.
        listen();
        return std::make_shared<JournalState>();
    });
    EXPECT_EQ(journal,
              (std::vector<std::string>{"stateSwitched", "preStateCreate", "state.create", "gameStarted"}));
    // Start-up leaves one camera, and the global shortcut points to that same object.
    EXPECT_EQ(FeG::cameras->list->size(), 1u);
    EXPECT_EQ(FeG::camera, (*FeG::cameras->list)[0]);
}

TEST_F(FeGameTest, OneFrameRunsTheUpdateThenTheDrawInOrder) {
    boot();
    listen();
    // Goes to the end of the list, behind the managers that are already there and that leave no
    // journal entries.
    FeG::plugins->list.push_back(std::make_shared<JournalPlugin>("plugin.after"));
    FeG::inputs->list.push_back(std::make_shared<JournalInput>());
    FeG::cameras->list->push_back(std::make_shared<JournalCamera>());
    // Drops the entries written by booting, so that only the single frame remains.
    journal.clear();
    harness->step();
    // Inputs and plugins come before the state, so it works with fresh input; cameras follow it,
    // once things have moved. Drawing starts only after postUpdate.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"preUpdate", "inputs", "plugin.after", "state.update", "camera",
                                        "postUpdate", "preDraw", "state.draw", "postDraw"}));
}

TEST_F(FeGameTest, PluginsRunTimerManagerFirstThenTweens) {
    boot();
    // Stops the test here if the list is too short, since the next lines index into it.
    ASSERT_GE(FeG::plugins->list.size(), 2u);
    EXPECT_EQ(feather::PluginFrontEnd::simpleClassName(*FeG::plugins->list[0]), "FeTimerManager");
    EXPECT_EQ(feather::PluginFrontEnd::simpleClassName(*FeG::plugins->list[1]), "FeTweenManager");
}

TEST_F(FeGameTest, SwitchRunsBetweenStepsInTheDocumentedSequence) {
    boot();
    listen();
    harness->step();
    // Removes the frame that has just run, so the check after the request can ask for an empty
    // journal.
    journal.clear();
    FeG::switchState(std::make_shared<JournalState>("next"));
    EXPECT_TRUE(journal.empty()); // only requested
    auto before = FeG::camera;
    // The switch takes place at the start of this step, and the same step then updates the new
    // state.
    harness->step();
    // Takes only the first six entries, because the rest of the update and the draw follow them.
    const std::vector<std::string> head(journal.begin(), journal.begin() + 6);
    EXPECT_EQ(head, (std::vector<std::string>{"stateSwitched", "state.destroy", "preStateCreate",
                                              "next.create", "preUpdate", "next.update"}));
    // The switch also replaced the camera, leaving exactly one.
    EXPECT_NE(FeG::camera, before);
    EXPECT_EQ(FeG::cameras->list->size(), 1u);
}

TEST_F(FeGameTest, SwitchClearsTheOldStateServicesBeforeTheNewStateIsCreated) {
    boot();
    harness->step();
    // Holding the old state here keeps it readable after the switch, for the check of its exists
    // flag.
    auto oldState = FeG::get_state();
    oldState->add(std::make_shared<JournalMember>());
    FeG::bitmap->addGraphic(std::make_shared<JournalGraphic>("graphic", false));
    auto kept = FeG::bitmap->addGraphic(std::make_shared<JournalGraphic>("kept", true));
    auto oldCamera = FeG::camera;
    // Makes the current camera one that reports its end. This comes before the listeners are
    // added, so its own entries stay out of the comparison.
    FeG::cameras->reset(std::make_shared<EndingCamera>());
    FeG::inputs->list.push_back(std::make_shared<JournalInput>());
    FeG::sound->list->add(std::make_shared<JournalSound>("sound"));
    auto music = std::make_shared<JournalSound>("music");
    // Set before the switch, which spares persistent sounds; the plain sound next to it is
    // destroyed.
    music->persist = true;
    FeG::sound->list->add(music);
    listen();
    FeG::cameras->cameraAdded->add(feather::FeSignalListener<std::shared_ptr<feather::FeCamera>>::of(
        [](std::shared_ptr<feather::FeCamera>) { journal.push_back("camera.added"); }));
    journal.clear();

    FeG::switchState(std::make_shared<JournalState>("next"));
    harness->step();

    // Graphics, camera, inputs and sounds are dealt with first, still under the old state. Only
    // then does the switch signal fire, the old state end with its member, and the new state get
    // created.
    const std::vector<std::string> expected{
        "graphic.destroy", "camera.destroy", "camera.added",   "input.reset",    "sound.destroy",
        "stateSwitched",   "state.destroy",  "member.destroy", "preStateCreate", "next.create"};
    // Guards the range below, which would run past the end of a shorter journal.
    ASSERT_GE(journal.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(journal.begin(), journal.begin() + expected.size()), expected);
    // What persists survives the switch.
    EXPECT_EQ(FeG::bitmap->get("kept"), kept);
    EXPECT_FALSE(FeG::bitmap->checkCache("graphic"));
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "music.destroy"), 0);
    // One fresh camera of the game's size, and the old state is gone.
    ASSERT_EQ(FeG::cameras->list->size(), 1u);
    EXPECT_EQ(FeG::camera, (*FeG::cameras->list)[0]);
    // The camera is neither the reporting one nor the one from before it, but a third one of the
    // game's size.
    EXPECT_EQ(std::dynamic_pointer_cast<EndingCamera>(FeG::camera), nullptr);
    EXPECT_NE(FeG::camera, oldCamera);
    EXPECT_EQ(FeG::camera->width, FeG::width);
    EXPECT_EQ(FeG::camera->height, FeG::height);
    EXPECT_FALSE(oldState->exists);
    EXPECT_NE(FeG::get_state(), oldState);
}

TEST_F(FeGameTest, TwoRequestsInOneFrameCreateOnlyTheSecond) {
    boot();
    harness->step();
    std::weak_ptr<feather::FeState> first = std::make_shared<JournalState>("first");
    {
        auto f = first.lock();
        FeG::switchState(f);
    }
    FeG::switchState(std::make_shared<JournalState>("second"));
    journal.clear();
    harness->step();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "first.create"), 0);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "second.create"), 1);
    EXPECT_TRUE(first.expired()); // nothing keeps the skipped state
}

TEST_F(FeGameTest, FocusLossPausesAndFocusReturnResumes) {
    boot();
    harness->step();
    auto* stage = FeG::get_stage();
    harness->focus(true); // the window's own first focus-in: ignored
    EXPECT_FALSE(game()._lostFocus);
    // Added after the ignored focus-in, so the journal holds only what the real focus changes
    // cause.
    FeG::inputs->list.push_back(std::make_shared<JournalInput>());
    journal.clear();
    harness->focus(false);
    EXPECT_TRUE(game()._lostFocus);
    ASSERT_NE(focusLostScreen(), nullptr);
    EXPECT_TRUE(focusLostScreen()->get_visible());
    // The frame rate drops to 10 while the window is out of focus and goes back to 60 when focus
    // returns.
    EXPECT_EQ(stage->get_frameRate(), 10);
    EXPECT_EQ(journal, (std::vector<std::string>{"input.onFocusLost"}));
    journal.clear();
    harness->step(3);
    EXPECT_TRUE(journal.empty()); // neither update nor draw
    harness->focus(true);
    EXPECT_FALSE(focusLostScreen()->get_visible());
    EXPECT_EQ(stage->get_frameRate(), 60);
    // Drops the entries made by the returning focus, so that only the next frame is counted.
    journal.clear();
    harness->step();
    // One update and one draw: the three frames spent paused are not made up for.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "state.update"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "state.draw"), 1);
}

// A frame's length and time scale, with the elapsed time in seconds that should result.
struct HitchCase {
    int frameMs;
    double timeScale;
    double elapsed;
};

void PrintTo(const HitchCase& c, std::ostream* os) {
    *os << c.frameMs << " ms at time scale " << c.timeScale;
}

class FeGameHitch : public FeGameTest, public ::testing::WithParamInterface<HitchCase> {};

TEST_P(FeGameHitch, VariableStepElapsedIsCapped) {
    boot();
    // Lets one ordinary frame pass first, so the measured frame is not the one that starts the
    // clock.
    harness->step();
    FeG::timeScale = GetParam().timeScale;
    harness->step(1, GetParam().frameMs);
    EXPECT_DOUBLE_EQ(FeG::elapsed, GetParam().elapsed);
}

// A frame of 500 ms is capped at 0.1 s and scaled afterwards: at scale 2 it gives 0.2, above the
// cap itself. 50 ms at scale 0.5 stays under the cap and gives 0.025. Negative frames count as 0.
INSTANTIATE_TEST_SUITE_P(Frames, FeGameHitch,
                         ::testing::Values(HitchCase{16, 1.0, 0.016}, HitchCase{500, 1.0, 0.1},
                                           HitchCase{500, 0.0, 0.0}, HitchCase{500, 2.0, 0.2},
                                           HitchCase{50, 0.5, 0.025}, HitchCase{-500, 1.0, 0.0},
                                           HitchCase{-1, 1.0, 0.0}));

// A clock that steps back gives no negative time, and leaves no debt that would hold the next steps.
TEST_F(FeGameTest, FixedStepIgnoresAClockThatStepsBack) {
    boot();
    FeG::fixedTimestep = true;
    harness->step();
    // The clock goes back five seconds; the accumulator must not follow it below zero.
    harness->step(1, -5000);
    EXPECT_GE(game()._accumulator, 0.0);
    journal.clear();
    // 17 ms is just more than one step of 1000 / 60, about 16.67 ms, so one update is due. With a
    // debt of 5000 ms there would be none.
    harness->step(1, 17);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "state.update"), 1);
}

TEST_F(FeGameTest, FixedStepCapsTheAccumulator) {
    boot();
    FeG::fixedTimestep = true;
    harness->step();
    journal.clear();
    harness->step(1, 40);
    // 40 ms would cover two steps of 16.67 ms, but the accumulator is capped at 2000 / 60 - 1,
    // about 32.33 ms, which is enough for one only. After it about 15.67 ms remain.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "state.update"), 1);
    EXPECT_NEAR(game()._accumulator, 2000.0 / 60 - 1 - 1000.0 / 60, 1e-9);
}

TEST_F(FeGameTest, ErrorInsideAFrameEndsTheProcessWithCodeOne) {
    struct Throwing : feather::FeState {
        void update(double) override { throw feather::Error("boom in update"); }
    };
    // The statement runs in a child process, so the engine is booted inside it and the test
    // process lives on. The message is matched against what the child wrote to standard error.
    EXPECT_EXIT(
        {
            auto h = qvtest::EngineHarness::bootEngine([] { return std::make_shared<Throwing>(); });
            FeG::fixedTimestep = false;
            h->step();
        },
        ::testing::ExitedWithCode(1), "boom in update");
}

TEST_F(FeGameTest, PostProcessChainRunsItsFirstViewEachFrameAndRebuildsAllOnResize) {
    boot();
    harness->step();
    auto first = std::make_shared<JournalPostProcess>("first");
    auto second = std::make_shared<JournalPostProcess>("second");
    EXPECT_EQ(FeG::addPostProcess(first), first);
    FeG::addPostProcess(second);
    // Each view points to the one added after it, and the last points to null.
    EXPECT_EQ(first->get_to(), second);
    EXPECT_EQ(second->get_to(), nullptr);
    EXPECT_TRUE(game().postProcessLayer->contains(first));
    EXPECT_TRUE(game().postProcessLayer->contains(second));

    journal.clear();
    harness->step(1, 50);
    // Only the head of the chain is driven, the update before the state's and the capture before the
    // draw; it passes its output on by itself.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"first.update", "state.update", "first.capture", "state.draw"}));
    // The 50 ms frame reaches the first view as 0.05 s, while the second view's time stands still
    // because its update is not called.
    EXPECT_DOUBLE_EQ(first->time, 0.05);
    EXPECT_DOUBLE_EQ(second->time, 0.0);

    journal.clear();
    FeG::resizeWindow(800, 450);
    // Unlike the frame calls, a resize reaches each view in the chain, in the order they were
    // added, and passes the new window size on.
    EXPECT_EQ(journal, (std::vector<std::string>{"first.rebuild", "second.rebuild"}));
    EXPECT_EQ(second->screenWidth, 800);
    EXPECT_EQ(second->screenHeight, 450);
}

TEST_F(FeGameTest, RemovingAPostProcessRechainsTheRest) {
    boot();
    auto a = std::make_shared<JournalPostProcess>("a");
    auto b = std::make_shared<JournalPostProcess>("b");
    auto c = std::make_shared<JournalPostProcess>("c");
    for (const auto& view : {a, b, c})
        FeG::addPostProcess(view);
    // Takes out the middle view, so a has to be linked past it to c, and b's own link is cleared
    // as well.
    FeG::removePostProcess(b);
    EXPECT_EQ(game().postProcesses, (std::vector<std::shared_ptr<feather::PostProcess>>{a, c}));
    EXPECT_EQ(a->get_to(), c);
    EXPECT_EQ(c->get_to(), nullptr);
    EXPECT_EQ(b->get_to(), nullptr);
    EXPECT_FALSE(game().postProcessLayer->contains(b));
    FeG::removePostProcess(b); // no longer listed: nothing happens
    EXPECT_EQ(game().postProcesses.size(), 2u);
}

} // namespace
