/*
 * Exercises the static engine state behind FeG: frame rates, web addresses, state switches, game
 * resets, random seeds and teardown. Tests that need an engine boot one through EngineHarness and
 * drive it with step(), because a requested switch or reset takes effect in a step. That state is
 * shared by the whole process, so destroying the harness has to clear it, which the last tests
 * check. The address opener, random source and storage folder are set apart from the harness, and
 * each test or fixture that sets one also puts it back.
 */
#include "engine/core/base/FeG.h"

#include "engine/core/base/FeError.h"
#include "engine/core/base/FeSave.h"
#include "engine/core/base/FeSignal.h"
#include "engine/core/base/SignalFrontEnd.h"
#include "engine/core/loop/FeGame.h"
#include "engine/core/loop/FeSplash.h"
#include "engine/core/loop/FeState.h"
#include "engine/math/FeRandom.h"
#include "engine/math/FeRect.h"
#include "engine/objects/FeCamera.h"
#include "engine/objects/FeObject.h"
#include "engine/tweens/FeTimer.h"
#include "engine/tweens/FeTween.h"
#include "platform/drawing/BitmapData.h"
#include "platform/files/SharedObject.h"
#include "platform/process/Random.h"
#include "platform/window/Lib.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/TempDir.h"
#include "tests/support/TraceLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <typeinfo>
#include <vector>

using feather::FeG;

namespace {

class FeGTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so this engine is torn down with the fixture
    // before the next test boots its own.
    std::unique_ptr<qvtest::EngineHarness> harness;
    void SetUp() override { harness = qvtest::EngineHarness::bootEngine(nullptr, 1920, 1080, 1920, 1080); }
};

TEST_F(FeGTest, ResetSetsTheWorldAroundTheGameArea) {
    EXPECT_EQ(FeG::width, 1920);
    EXPECT_EQ(FeG::height, 1080);
    // The world reaches 10 pixels past the game on every side: 1920 + 2 * 10 = 1940 wide and 1080
    // + 2 * 10 = 1100 high.
    EXPECT_DOUBLE_EQ(FeG::worldBounds->x, -10);
    EXPECT_DOUBLE_EQ(FeG::worldBounds->y, -10);
    EXPECT_DOUBLE_EQ(FeG::worldBounds->width, 1940);
    EXPECT_DOUBLE_EQ(FeG::worldBounds->height, 1100);
    EXPECT_EQ(FeG::worldDivisions, 6);
    EXPECT_TRUE(FeG::renderTile);
    EXPECT_FALSE(FeG::renderBlit);
}

// Requested rates and what they must lead to. The step length is 1000 / update rate without its
// sign. The accumulation limit is 2000 / draw rate - 1, but never less than one step: update 10
// and draw 60 would give about 32.3 ms, so the 100 ms step is expected instead. A negative update
// rate is stored with its sign, a negative draw rate without it.
struct RateCase {
    int update;
    int draw;
    int storedUpdate;
    int storedDraw;
    double stepMS;
    double maxAccumulation;
};

// GoogleTest finds PrintTo through the namespace of its argument and uses it to show the case in
// messages, so it has to stay in the same namespace as the struct.
void PrintTo(const RateCase& c, std::ostream* os) {
    *os << "update " << c.update << " draw " << c.draw;
}

// Uses WithParamInterface because TestWithParam would bring in a second Test base beside the one
// of FeGTest.
class FeGRates : public FeGTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(FeGRates, SettersFillTheStepLengths) {
    const auto& c = GetParam();
    FeG::set_updateFramerate(c.update);
    FeG::set_drawFramerate(c.draw);
    EXPECT_EQ(FeG::updateFramerate, c.storedUpdate);
    EXPECT_EQ(FeG::drawFramerate, c.storedDraw);
    EXPECT_NEAR(FeG::game->_stepMS, c.stepMS, 1e-9);
    EXPECT_NEAR(FeG::game->_maxAccumulation, c.maxAccumulation, 1e-9);
    // Each fixed step hands out its length.
    harness->step(1, 1000);
    // elapsed is in seconds and _stepMS in milliseconds: 10 updates a second give 100 ms and 0.1
    // s.
    EXPECT_NEAR(FeG::elapsed, c.stepMS / 1000, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Rates, FeGRates,
                         ::testing::Values(RateCase{60, 60, 60, 60, 1000.0 / 60, 2000.0 / 60 - 1},
                                           RateCase{60, 10, 60, 10, 1000.0 / 60, 199},
                                           RateCase{-60, -60, -60, 60, 1000.0 / 60, 2000.0 / 60 - 1},
                                           RateCase{120, 60, 120, 60, 1000.0 / 120, 2000.0 / 60 - 1},
                                           RateCase{10, 60, 10, 60, 100, 100}));

struct UrlCase {
    const char* given;
    const char* expected;
};

void PrintTo(const UrlCase& c, std::ostream* os) {
    *os << '"' << c.given << '"';
}

class FeGUrl : public ::testing::TestWithParam<UrlCase> {};

TEST_P(FeGUrl, AddsThePlainPrefixUnlessAWebPrefixIsThere) {
    EXPECT_EQ(FeG::urlWithScheme(GetParam().given), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Addresses, FeGUrl,
                         ::testing::Values(UrlCase{"example.org", "http://example.org"},
                                           UrlCase{"http://a.b", "http://a.b"},
                                           UrlCase{"https://a.b", "https://a.b"},
                                           UrlCase{"HTTP://a.b", "http://HTTP://a.b"}));

TEST_F(FeGTest, OpenURLHandsTheWebAddressToTheDesktopOpener) {
    std::vector<std::pair<std::string, std::string>> opened;
    platform::Lib::setURLOpener([&](const std::string& url, const std::string& target) {
        opened.emplace_back(url, target);
        return true;
    });
    FeG::openURL("example.org/help");
    FeG::openURL("https://example.org", "_self");
    // Whatever follows the prefix stays one web address: a blank cannot start a second argument.
    FeG::openURL("example.org; rm -rf ~");
    // The opener holds a reference to the local vector, so it has to be removed before the test
    // ends.
    platform::Lib::setURLOpener(nullptr);
    // Three calls leave two entries: the address with blanks does not reach the opener. Without a
    // given target, "_blank" is passed.
    EXPECT_EQ(opened, (std::vector<std::pair<std::string, std::string>>{{"http://example.org/help", "_blank"},
                                                                        {"https://example.org", "_self"}}));
}

TEST(LibGetURL, OnlyWebAddressesReachTheOpener) {
    int calls = 0;
    // Counts the call and reports success at once, as the raised count is at least 1.
    platform::Lib::setURLOpener([&](const std::string&, const std::string&) { return ++calls > 0; });
    ::testing::internal::CaptureStdout();
    // Refused for another scheme, for a line break inside, and for text before the prefix.
    EXPECT_FALSE(platform::Lib::getURL("file:///etc/passwd"));
    EXPECT_FALSE(platform::Lib::getURL("http://a.b/\nx"));
    EXPECT_FALSE(platform::Lib::getURL("-http://a.b"));
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(platform::Lib::getURL("https://a.b/c?d=e"));
    platform::Lib::setURLOpener(nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_NE(out.find("getURL refused"), std::string::npos);
}

TEST_F(FeGTest, OverlapAndCollideOfAStateWithoutObjectsFindNothing) {
    EXPECT_FALSE(FeG::overlap());
    EXPECT_FALSE(FeG::collide());
}

TEST_F(FeGTest, SwitchStateAsksTheCurrentState) {
    // The state being left decides. The switch to this one is put to the booted state and goes
    // through; the next is put to this one and is turned down.
    struct Refusing : feather::FeState {
        bool switchTo(const std::shared_ptr<feather::FeState>&) override { return false; }
    };
    auto refusing = std::make_shared<Refusing>();
    FeG::switchState(refusing);
    harness->step();
    // Must hold before the second switch is asked for, or the last check would not show a refusal.
    ASSERT_EQ(FeG::get_state(), refusing);
    FeG::switchState(std::make_shared<feather::FeState>());
    harness->step();
    EXPECT_EQ(FeG::get_state(), refusing);
}

TEST_F(FeGTest, ResetGameRunsAtTheNextStep) {
    // This copy keeps the old state alive, so the new one cannot land at the same address and the
    // comparison at the end stays meaningful.
    auto before = FeG::get_state();
    FeG::resetGame();
    harness->step();
    auto after = FeG::get_state();
    harness->step();
    EXPECT_EQ(FeG::get_state(), after); // reset once, not again
    EXPECT_NE(FeG::get_state(), before);
}

// The engine's generator takes its seeds from the platform's random source, so fixing that source
// fixes every seed: at start-up and at each game reset.
struct SeedCase {
    double draw;
    std::int32_t seed;
};

void PrintTo(const SeedCase& c, std::ostream* os) {
    *os << "draw " << c.draw;
}

// Boots in the test body and not in SetUp, because the source has to be fixed before the engine
// draws its first seed.
class FeGSeed : public ::testing::TestWithParam<SeedCase> {
protected:
    void TearDown() override {
        // The engine goes first, so that it is torn down while the source it was booted with, or
        // the later one of the test, is still set.
        harness.reset();
        platform::Random::setSource(nullptr);
    }
    std::unique_ptr<qvtest::EngineHarness> harness;
};

TEST_P(FeGSeed, StartAndResetDrawTheSeedFromThePlatformSource) {
    const double draw = GetParam().draw;
    platform::Random::setSource([draw] { return draw; });
    harness = qvtest::EngineHarness::bootEngine([] { return std::make_shared<feather::FeState>(); });
    EXPECT_EQ(FeG::random->initialSeed, GetParam().seed);

    // Moves the generator on from its first seed, so that the checks below show the reset setting
    // both the initial and the current seed anew.
    FeG::random->_int();
    platform::Random::setSource([] { return 0.5; });
    FeG::reset();
    EXPECT_EQ(FeG::random->initialSeed, 1073741823);
    EXPECT_EQ(FeG::random->get_currentSeed(), 1073741823);
}

// The seeds fit draw * 2147483647 cut to a whole number, but at least 1. So 0.25 gives
// 536870911.75 and thus 536870911, 0.0 is raised to 1, and the largest double below 1 gives
// 2147483646.
INSTANTIATE_TEST_SUITE_P(Draws, FeGSeed,
                         ::testing::Values(SeedCase{0.25, 536870911}, SeedCase{0.0, 1},
                                           SeedCase{0.9999999999999999, 2147483646}));

TEST(FeGSeedSource, TwoRunsWithTheSameSourceDrawTheSameNumbers) {
    std::vector<std::int32_t> runs[2];
    for (auto& run : runs) {
        platform::Random::setSource([] { return 0.125; });
        // Local to the loop body, so the first engine is gone before the second boots.
        auto harness = qvtest::EngineHarness::bootEngine([] { return std::make_shared<feather::FeState>(); });
        for (int i = 0; i < 4; ++i)
            run.push_back(FeG::random->_int(0, 1000));
    }
    platform::Random::setSource(nullptr);
    EXPECT_EQ(runs[0], runs[1]);
}

// What one boot of the whole game shows: the lifecycle signals of its first frames, in order, and a
// sample of the pixels of the last of them.
struct BootRecord {
    // Compared entry by entry, so a signal that is missing, added or out of order makes two boots
    // differ.
    std::vector<std::string> signals;
    std::vector<std::uint32_t> pixels;
};

// Boots the game, listens for four steps and tears it down again on return. The listeners are
// added after the boot, so signals sent during it are not in the record.
BootRecord recordBoot() {
    BootRecord record;
    // Declared after record and therefore destroyed before it, as the listeners hold a reference
    // to record.
    auto harness = qvtest::EngineHarness::bootGame({640, 360, {}});
    auto& s = *FeG::signals;
    auto note = [&](const char* name) {
        // name is copied into the listener because the parameter is gone once note returns; the
        // literal it points to stays.
        return feather::FeSignalListener<>::of([&record, name] { record.signals.push_back(name); });
    };
    s.stateSwitched->add(note("stateSwitched"));
    s.preGameReset->add(note("preGameReset"));
    s.postGameReset->add(note("postGameReset"));
    s.gameStarted->add(note("gameStarted"));
    s.preUpdate->add(note("preUpdate"));
    s.postUpdate->add(note("postUpdate"));
    s.preDraw->add(note("preDraw"));
    s.postDraw->add(note("postDraw"));
    s.preStateCreate->add(feather::FeSignalListener<std::shared_ptr<feather::FeState>>::of(
        [&record](const std::shared_ptr<feather::FeState>& state) {
            // Gives the actual class of the state. The spelling depends on the compiler, which
            // does not matter as it is only compared within one process.
            record.signals.push_back(std::string("preStateCreate ") +
                                     (state ? typeid(*state).name() : "null"));
        }));
    harness->step(4);
    // One pixel in every 20 each way makes 32 * 18 = 576 samples.
    const auto frame = harness->frame();
    for (int y = 0; y < 360; y += 20)
        for (int x = 0; x < 640; x += 20)
            record.pixels.push_back(frame->getPixel32(x, y));
    return record;
}

// Nothing of a first game may survive its teardown into a second boot in the same process (the splash
// handing over to the former game's state, the managers of the former plugins, ...).
TEST(FeGTeardown, ASecondBootBehavesLikeTheFirst) {
    // The harness is already destroyed when recordBoot returns, so the checks that follow see what
    // teardown left behind.
    const BootRecord first = recordBoot();
    EXPECT_EQ(feather::FeSplash::nextState, nullptr);
    EXPECT_EQ(feather::FeTimer::globalManager, nullptr);
    EXPECT_EQ(feather::FeTween::globalManager, nullptr);
    EXPECT_EQ(feather::FeCamera::defaultCameras, nullptr);
    EXPECT_EQ(FeG::signals, nullptr);
    EXPECT_EQ(FeG::worldBounds, nullptr);
    EXPECT_FALSE(FeG::staticInitDone());
    const BootRecord second = recordBoot();
    // Two empty records would be equal too, so the first must show signals, a finished draw among
    // them.
    ASSERT_FALSE(first.signals.empty());
    EXPECT_NE(std::find(first.signals.begin(), first.signals.end(), "postDraw"), first.signals.end());
    EXPECT_EQ(second.signals, first.signals);
    EXPECT_EQ(second.pixels, first.pixels);
}

TEST(FeGTeardown, PutsTheSettingsTheGameMayChangeBack) {
    {
        // The block ends this engine before the checks, and its teardown is what puts the values
        // back.
        auto harness = qvtest::EngineHarness::bootEngine([] { return std::make_shared<feather::FeState>(); });
        FeG::timeScale = 0.5;
        FeG::maxElapsed = 1;
        FeG::worldDivisions = 2;
        FeG::autoPause = false;
        feather::FeObject::SEPARATE_BIAS = 9;
        feather::FeCamera::defaultZoom = 3;
    }
    EXPECT_EQ(FeG::timeScale, 1.0);
    EXPECT_EQ(FeG::maxElapsed, 0.1);
    EXPECT_EQ(FeG::worldDivisions, 6);
    EXPECT_TRUE(FeG::autoPause);
    EXPECT_EQ(feather::FeObject::SEPARATE_BIAS, 4.0);
    EXPECT_EQ(feather::FeCamera::defaultZoom, 1.0);
}

// The end of the program writes the saved record once more when its last write failed (a full disk
// that has room again by then), and otherwise leaves the file to the record's own flushes.
struct ExitCase {
    const char* name;
    bool writeFailed;
    bool onDiskAfterExit;
};

void PrintTo(const ExitCase& c, std::ostream* os) {
    *os << c.name;
}

class FeGTeardownRecord : public ::testing::TestWithParam<ExitCase> {};

TEST_P(FeGTeardownRecord, WritesOnlyARecordWhoseLastWriteFailed) {
    // Declared before the harness, so the folder is still there when the teardown writes into it.
    qvtest::TempDir store("qv_exit_record");
    platform::SharedObject::setStorageDirectory(store.string());
    const std::filesystem::path file = store.path() / "feather.sol";
    {
        auto harness = qvtest::EngineHarness::bootEngine([] { return std::make_shared<feather::FeState>(); });
        // The record has to be bound, or the flush would fail for another reason than the blocked
        // path.
        ASSERT_TRUE(FeG::save->checkBinding());
        (*FeG::save->data)["campaignLocked"] = {false, false};
        if (GetParam().writeFailed) {
            // A folder that is not empty, at the very path of the record, makes the write fail for
            // every user; taking away write permission would not stop root.
            std::filesystem::create_directories(file / "in the way");
            qvtest::TraceLines trace;
            EXPECT_FALSE(FeG::save->flush());
            EXPECT_EQ(trace.lines.size(), 1u);
            // Clears the path while the engine still runs, so that the write at teardown can
            // succeed.
            std::filesystem::remove_all(file);
        }
    }
    EXPECT_EQ(std::filesystem::is_regular_file(file), GetParam().onDiskAfterExit);
    // Binds as the next start would. This succeeds without a file as well, so only the case with
    // one goes on to compare the contents.
    feather::FeSave nextRun;
    EXPECT_TRUE(nextRun.bind("feather"));
    platform::SharedObject::setStorageDirectory("");
    if (GetParam().onDiskAfterExit) {
        EXPECT_EQ((*nextRun.data)["campaignLocked"], nlohmann::ordered_json({false, false}));
    }
}

// The last argument names each test after its case, so the names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Exit, FeGTeardownRecord,
                         ::testing::Values(ExitCase{"AfterAFailedWrite", true, true},
                                           ExitCase{"ChangedButNeverFlushed", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
