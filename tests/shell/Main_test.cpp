/*
 * Checks how start-up fits the play area to the window, what it leaves in the engine's static
 * state, and how a player gets from the splash to a match. The fit tests call the calculation
 * directly, while the others boot the whole game through a harness, advance it with explicit
 * steps, and read results back from FeG, Reg and Assets. That state is static, so a harness has to
 * be booted before it is read. Input and music checks that depend on loaded files first wait for
 * the asset worker to settle.
 */
#include "shell/Main.h"

#include "engine/core/base/FeG.h"
#include "engine/core/loop/FeGame.h"
#include "engine/input/FeKey.h"
#include "engine/input/mouse/FeMouse.h"
#include "engine/sound/FeSound.h"
#include "engine/sound/SoundFrontEnd.h"
#include "game/core/Reg.h"
#include "game/match/PlayState.h"
#include "game/screens/LevelSelectState.h"
#include "game/screens/MainMenuState.h"
#include "game/screens/SplashState.h"
#include "game/screens/TeamSelectState.h"
#include "platform/files/Assets.h"
#include "platform/window/Lib.h"
#include "shell/DefaultAssetLibrary.h"
#include "tests/support/AssetLoads.h"
#include "tests/support/EngineHarness.h"

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

#include <filesystem>
#include <fstream>

using feather::FeG;

namespace {

// One stage size with the zoom and game area expected for it. Both parameterised suites use it, so
// the direct calculation and the booted game are held to the same numbers.
struct FitCase {
    int stageWidth;
    int stageHeight;
    double zoom;
    int gameWidth;
    int gameHeight;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FitCase. A failing case is then reported by its stage size instead of as raw bytes.
void PrintTo(const FitCase& c, std::ostream* os) {
    *os << "stage " << c.stageWidth << "x" << c.stageHeight;
}

class MainFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(MainFit, FitsTheGameAreaToTheStage) {
    const auto& c = GetParam();
    // The -1 asks for the zoom to be worked out. In every row it is the smaller of the two
    // stage-to-base ratios, and the other axis grows to fill the stage: 1280x1024 gives min(0.667,
    // 0.948) = 0.667, so the height becomes 1024 / 0.667 = 1536.
    const auto fit = game::Main::fitToStage(c.stageWidth, c.stageHeight, 1920, 1080, -1);
    EXPECT_DOUBLE_EQ(fit.zoom, c.zoom);
    EXPECT_EQ(fit.gameWidth, c.gameWidth);
    EXPECT_EQ(fit.gameHeight, c.gameHeight);
}

INSTANTIATE_TEST_SUITE_P(Stages, MainFit,
                         ::testing::Values(FitCase{1920, 1080, 1.0, 1920, 1080},
                                           FitCase{2560, 1440, 1.3333333333333333, 1920, 1080},
                                           FitCase{1280, 720, 0.6666666666666666, 1920, 1080},
                                           FitCase{1366, 768, 0.7111111111111111, 1921, 1080},
                                           FitCase{1280, 1024, 0.6666666666666666, 1920, 1536},
                                           FitCase{3440, 1440, 1.3333333333333333, 2580, 1080},
                                           FitCase{1920, 1200, 1.0, 1920, 1200}));

TEST(MainFitFixed, AGivenZoomKeepsTheGameArea) {
    // With the zoom left open, this stage would give 0.7111 and a width of 1921. A positive zoom
    // is returned as it is, and the base size stays untouched.
    const auto fit = game::Main::fitToStage(1366, 768, 1920, 1080, 2.0);
    EXPECT_DOUBLE_EQ(fit.zoom, 2.0);
    EXPECT_EQ(fit.gameWidth, 1920);
    EXPECT_EQ(fit.gameHeight, 1080);
}

class MainStartUp : public ::testing::TestWithParam<FitCase> {};

TEST_P(MainStartUp, BootsTheGameWithItsOverrides) {
    const auto& c = GetParam();
    auto harness = qvtest::EngineHarness::bootGame({c.stageWidth, c.stageHeight, {}});
    // Stops the test here if no game was created, since the checks below read state that booting
    // sets up.
    ASSERT_TRUE(FeG::game);
    EXPECT_EQ(FeG::width, c.gameWidth);
    EXPECT_EQ(FeG::height, c.gameHeight);
    EXPECT_DOUBLE_EQ(FeG::initialZoom, c.zoom);
    EXPECT_NE(std::dynamic_pointer_cast<game::SplashState>(FeG::get_state()), nullptr);
    EXPECT_FALSE(FeG::fixedTimestep);
    EXPECT_FALSE(FeG::mouse->visible);
    EXPECT_TRUE(FeG::mouse->useSystemCursor);
    EXPECT_FALSE(FeG::sound->soundTrayEnabled);
    // Has to be an assertion that ends the test, because the loop below indexes four slots.
    ASSERT_EQ(game::Reg::playersData.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(game::Reg::playersData[i].text("gamepadID"), std::to_string(i));
    ASSERT_TRUE(FeG::sound->music);
    EXPECT_TRUE(FeG::sound->music->persist);
    harness->step(3);
    // The music survives a state switch.
    auto music = FeG::sound->music;
    FeG::switchState(std::make_shared<game::SplashState>());
    harness->step();
    // Compares pointers, so a new music object playing the same track would fail here.
    EXPECT_EQ(FeG::sound->music, music);
}

INSTANTIATE_TEST_SUITE_P(Stages, MainStartUp,
                         ::testing::Values(FitCase{1920, 1080, 1.0, 1920, 1080},
                                           FitCase{1366, 768, 0.7111111111111111, 1921, 1080},
                                           FitCase{1920, 1200, 1.0, 1920, 1200}));

TEST(MainFirstState, StartUpOpensOnTheSplashAndVersusLeadsThroughTeamsAndCourtsIntoAMatch) {
    auto harness = qvtest::EngineHarness::bootGame({640, 360, {}});
    harness->step(2);
    ASSERT_NE(std::dynamic_pointer_cast<game::SplashState>(FeG::get_state()), nullptr);
    // Press and release each get their own step, so the key is seen down in one frame and up in a
    // later one. Each tap therefore advances the game by two steps.
    auto tap = [&](int key) {
        harness->key(true, key);
        harness->step();
        harness->key(false, key);
        harness->step();
    };
    // Any key skips the splash; the title opens with VERSUS highlighted, which X chooses. Its pictures,
    // read here on the asset worker in real time, show from its first frame whatever the machine's speed.
    ASSERT_TRUE(qvtest::settleAssetLoads());
    tap(feather::FeKey::SPACE);
    // Leaves the loop as soon as the menu is up and gives up after 60 steps, so a splash that
    // never ends fails the assertion below instead of hanging the test.
    for (int i = 0; i < 60 && !std::dynamic_pointer_cast<game::MainMenuState>(FeG::get_state()); ++i)
        harness->step();
    ASSERT_NE(std::dynamic_pointer_cast<game::MainMenuState>(FeG::get_state()), nullptr);
    harness->step();
    tap(feather::FeKey::X);
    ASSERT_NE(std::dynamic_pointer_cast<game::TeamSelectState>(FeG::get_state()), nullptr);
    // The keyboard joins yellow and starts with one team.
    harness->step(15);
    tap(feather::FeKey::LEFT);
    tap(feather::FeKey::T);
    ASSERT_NE(std::dynamic_pointer_cast<game::LevelSelectState>(FeG::get_state()), nullptr);
    harness->step(15);
    tap(feather::FeKey::X);
    auto match = std::dynamic_pointer_cast<game::PlayState>(FeG::get_state());
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(match->levelPath, "assets/levels/level1.png");
    ASSERT_EQ(game::Reg::playersData.size(), 4u);
    // Slot values are stored as text, so the flag is compared with the word "true" and not with a
    // bool.
    EXPECT_EQ(game::Reg::playersData[0].text("enabled"), "true");
    EXPECT_EQ(game::Reg::playersData[0].text("controller"), "keyboard");
    EXPECT_EQ(game::Reg::playersData[0].text("teamName"), "yellow");
    // Only one player joined, so the next slot has to stay out of the match.
    EXPECT_EQ(game::Reg::playersData[1].text("enabled"), "false");
}

// Finds the running game::Main by walking the direct children of the current root and casting each
// one. The result is null when there is no root or no child of that type.
std::shared_ptr<game::Main> rootSprite() {
    auto root = platform::Lib::current();
    for (int i = 0; root && i < root->numChildren(); ++i)
        if (auto main = std::dynamic_pointer_cast<game::Main>(root->getChildAt(i))) return main;
    return nullptr;
}

TEST(MainMusic, TheMenuMusicPlaysLoopedAndCanRestartAtItsLoopPoint) {
    auto harness = qvtest::EngineHarness::bootGame({640, 360, {}});
    auto music = FeG::sound->music;
    ASSERT_TRUE(music);
    EXPECT_TRUE(music->looped);
    // It starts once the asset library's worker has read its file, with every other sound.
    ASSERT_TRUE(qvtest::settleAssetLoads());
    EXPECT_TRUE(music->get_playing());
    EXPECT_NE(platform::Assets::getLoadedSound("pop", platform::AssetType::SOUND), nullptr);
    harness->step(3);

    auto main = rootSprite();
    ASSERT_TRUE(main);
    main->loopMusic();
    EXPECT_EQ(FeG::sound->music, music);
    EXPECT_TRUE(music->get_playing());
    // No step runs between the restart and this read, so the position is still exactly the loop
    // point.
    EXPECT_DOUBLE_EQ(music->get_time(), 12451.0);
}

// With a manifest that lists no music, the menu music stays silent and the game starts all the same.
TEST(MainMusic, MusicTheManifestLacksStaysSilentAndStartUpGoesOn) {
    // Declared outside the inner block so that the folder outlives the harness that runs on it.
    qvtest::TempDir temp{"qv_main_no_music"};
    const auto dir = temp.path();
    // The temporary stream closes at the end of this statement, so the manifest is on disk before
    // the library is built from the folder.
    std::ofstream(dir / "manifest", std::ios::binary) << "";
    {
        ::testing::internal::CaptureStdout();
        // Registered before booting, so that start-up already looks its files up in this library.
        // What registration prints is captured separately and dropped, which leaves only the
        // boot's own output for the search below.
        platform::Assets::registerLibrary("default",
                                          std::make_shared<game::DefaultAssetLibrary>(dir.string()));
        ::testing::internal::GetCapturedStdout();
        ::testing::internal::CaptureStdout();
        auto harness = qvtest::EngineHarness::bootGame({640, 360, {}});
        EXPECT_NE(::testing::internal::GetCapturedStdout().find(
                      "FeBackdrop: no picture \"assets/images/pattern_pineapple.png\""),
                  std::string::npos);
        EXPECT_FALSE(platform::Assets::exists("music"));
        // The music object exists even without a file behind it; only its playing state tells the
        // two cases apart.
        ASSERT_TRUE(FeG::sound->music);
        EXPECT_FALSE(FeG::sound->music->get_playing());
        // Without its pictures the splash says so and shows its background colour.
        EXPECT_NE(std::dynamic_pointer_cast<game::SplashState>(FeG::get_state()), nullptr);
        harness->step(3);
        // Restarting at the loop point must not set silent music playing or disturb the current
        // state.
        rootSprite()->loopMusic();
        EXPECT_FALSE(FeG::sound->music->get_playing());
        EXPECT_NE(std::dynamic_pointer_cast<game::SplashState>(FeG::get_state()), nullptr);
    }
}

} // namespace
