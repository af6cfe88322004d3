/*
 * Checks the engine's global front end against a booted game: the sizes a reset sets, the step
 * lengths derived from the frame rates, state switches and game resets, and the random seed. Most
 * tests boot through a harness and advance it by hand, since state changes take effect only at a
 * step. The seed tests replace the platform's random source, which outlives a single test, so they
 * clear it again afterwards.
 */
#include "engine/core/FeG.h"

#include "engine/core/FeError.h"
#include "engine/core/FeGame.h"
#include "engine/core/FeState.h"
#include "engine/math/FeRandom.h"
#include "engine/math/FeRect.h"
#include "platform/Random.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

using feather::FeG;

namespace {

class FeGTest : public ::testing::Test {
protected:
    std::unique_ptr<qvtest::GameHarness> harness;
    void SetUp() override { harness = qvtest::GameHarness::bootEngine(nullptr, 1920, 1080, 1920, 1080); }
};

TEST_F(FeGTest, ResetSetsTheWorldAroundTheGameArea) {
    EXPECT_EQ(FeG::width, 1920);
    EXPECT_EQ(FeG::height, 1080);
    // The world reaches 10 beyond the game area on each side: 1920 + 20 = 1940 wide and 1080 + 20
    // = 1100 high.
    EXPECT_DOUBLE_EQ(FeG::worldBounds->x, -10);
    EXPECT_DOUBLE_EQ(FeG::worldBounds->y, -10);
    EXPECT_DOUBLE_EQ(FeG::worldBounds->width, 1940);
    EXPECT_DOUBLE_EQ(FeG::worldBounds->height, 1100);
    EXPECT_EQ(FeG::worldDivisions, 6);
    EXPECT_TRUE(FeG::renderTile);
    EXPECT_FALSE(FeG::renderBlit);
}

// Rates as given, rates as stored, and the step lengths expected from them.
struct RateCase {
    int update;
    int draw;
    int storedUpdate;
    int storedDraw;
    double stepMS;
    double maxAccumulation;
};

// Found by GoogleTest through the argument's namespace, so that a failure names the rates rather
// than raw bytes.
void PrintTo(const RateCase& c, std::ostream* os) {
    *os << "update " << c.update << " draw " << c.draw;
}

class FeGRates : public FeGTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(FeGRates, SettersFillTheStepLengths) {
    const auto& c = GetParam();
    FeG::set_updateFramerate(c.update);
    FeG::set_drawFramerate(c.draw);
    EXPECT_EQ(FeG::updateFramerate, c.storedUpdate);
    EXPECT_EQ(FeG::drawFramerate, c.storedDraw);
    EXPECT_NEAR(FeG::game->_stepMS, c.stepMS, 1e-9);
    EXPECT_NEAR(FeG::game->_stepSeconds, c.stepMS / 1000, 1e-12);
    EXPECT_NEAR(FeG::game->_maxAccumulation, c.maxAccumulation, 1e-9);
}

// The step is 1000 / update rate, by magnitude. The accumulation limit is 2000 / draw rate - 1,
// but at least one step: drawing at 10 gives 200 - 1 = 199, while updating at 10 and drawing at 60
// would give about 32.3, less than the step of 100, so 100 stands. A negative update rate is
// stored as given, a negative draw rate as its positive value.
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

TEST_F(FeGTest, OpenURLOnlyLogs) {
    ::testing::internal::CaptureStdout();
    FeG::openURL("example.org; rm -rf ~");
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("openURL ignored"), std::string::npos);
}

TEST_F(FeGTest, OverlapAndCollideOfAStateWithoutObjectsFindNothing) {
    EXPECT_FALSE(FeG::overlap());
    EXPECT_FALSE(FeG::collide());
}

TEST_F(FeGTest, SwitchStateAsksTheCurrentState) {
    struct Refusing : feather::FeState {
        bool switchTo(const std::shared_ptr<feather::FeState>&) override { return false; }
    };
    auto refusing = std::make_shared<Refusing>();
    // The starting state allows this switch, and the step carries it out. Only then is the
    // refusing state the one asked about the next switch.
    FeG::switchState(refusing);
    harness->step();
    ASSERT_EQ(FeG::get_state(), refusing);
    FeG::switchState(std::make_shared<feather::FeState>());
    // The refused state never becomes the requested one, so the earlier request still stands.
    EXPECT_EQ(FeG::game->_requestedState, refusing);
}

TEST_F(FeGTest, ResetGameRunsAtTheNextStep) {
    // Holding the old state keeps its address in use, so the new state cannot compare equal to it
    // by chance.
    auto before = FeG::get_state();
    FeG::resetGame();
    harness->step();
    EXPECT_FALSE(FeG::game->_resetGame);
    EXPECT_NE(FeG::get_state(), before);
}

// The engine's generator takes its seeds from the platform's random source, so fixing that source
// fixes every seed: at start-up and at each game reset.
struct SeedCase {
    // The seed is the draw times 2147483647, cut to a whole number and at least 1: 0.25 gives
    // 536870911.75, so 536870911, and 0.0 gives 1.
    double draw;
    std::int32_t seed;
};

void PrintTo(const SeedCase& c, std::ostream* os) {
    *os << "draw " << c.draw;
}

// Does not build on FeGTest, whose SetUp would boot the engine before the test could fix the
// source.
class FeGSeed : public ::testing::TestWithParam<SeedCase> {
protected:
    void TearDown() override {
        // The engine goes first, while the source it was started with is still set.
        harness.reset();
        platform::Random::setSource(nullptr);
    }
    std::unique_ptr<qvtest::GameHarness> harness;
};

TEST_P(FeGSeed, StartAndResetDrawTheSeedFromThePlatformSource) {
    const double draw = GetParam().draw;
    platform::Random::setSource([draw] { return draw; });
    harness = qvtest::GameHarness::bootEngine([] { return std::make_shared<feather::FeState>(); });
    EXPECT_EQ(FeG::random->initialSeed, GetParam().seed);

    // Moves the generator on from its initial seed, so the last check shows that the reset also
    // restarted the sequence.
    FeG::random->_int();
    platform::Random::setSource([] { return 0.5; });
    FeG::reset();
    EXPECT_EQ(FeG::random->initialSeed, 1073741823);
    EXPECT_EQ(FeG::random->get_currentSeed(), 1073741823);
}

INSTANTIATE_TEST_SUITE_P(Draws, FeGSeed,
                         ::testing::Values(SeedCase{0.25, 536870911}, SeedCase{0.0, 1},
                                           SeedCase{0.9999999999999999, 2147483646}));

// Each run boots its own engine, which is gone before the next run starts, so equal numbers can
// come only from the equal source and not from a generator carried over.
TEST(FeGSeedSource, TwoRunsWithTheSameSourceDrawTheSameNumbers) {
    std::vector<std::int32_t> runs[2];
    for (auto& run : runs) {
        platform::Random::setSource([] { return 0.125; });
        auto harness = qvtest::GameHarness::bootEngine([] { return std::make_shared<feather::FeState>(); });
        for (int i = 0; i < 4; ++i)
            run.push_back(FeG::random->_int(0, 1000));
    }
    platform::Random::setSource(nullptr);
    EXPECT_EQ(runs[0], runs[1]);
}

} // namespace
