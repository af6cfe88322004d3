#include "game/screens/CampaignVsState.h"

#include <chrono>
#include <thread>
#include <vector>

#include "engine/core/base/FeG.h"
#include "engine/graphics/BitmapFrontEnd.h"
#include "engine/graphics/FeGraphic.h"
#include "engine/input/FeKey.h"
#include "engine/input/gamepad/FeGamepadInputID.h"
#include "engine/objects/FeSprite.h"
#include "game/match/CampaignPlayState.h"
#include "game/screens/NextScreenAssets.h"
#include "tests/support/ScreenHarness.h"

#include <gtest/gtest.h>

namespace {

using feather::FeG;
using feather::FeGamepadInputID;
using feather::FeKey;
using game::CampaignVsState;

class VersusIntroTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        h = std::make_unique<qvtest::ScreenHarness>(1920, 1080);
        h->platform().gamepadAdded(0);
        h->step();
    }
    static void TearDownTestSuite() { h = nullptr; }
    void SetUp() override {
        intro = h->open(std::make_shared<CampaignVsState>("assets/campaign/2/", 1));
        fades = h->recordCamera();
    }
    void TearDown() override {
        intro = nullptr;
        fades = nullptr;
    }
    static inline std::unique_ptr<qvtest::ScreenHarness> h;
    std::shared_ptr<CampaignVsState> intro;
    std::shared_ptr<qvtest::RecordingCamera> fades;
};

TEST_F(VersusIntroTest, PortraitsStandSymmetricallyInTheirFrames) {
    EXPECT_DOUBLE_EQ(intro->birdLeft->x, 270);
    EXPECT_DOUBLE_EQ(intro->birdRight->x, 1305);
    EXPECT_DOUBLE_EQ(intro->birdLeft->y, 367.5);
    EXPECT_DOUBLE_EQ(intro->borderLeft->x, 260);
    EXPECT_DOUBLE_EQ(intro->borderRight->width, 365);
    EXPECT_DOUBLE_EQ(intro->fillRight->x, 1305);
}

TEST_F(VersusIntroTest, AKeyFadesOutOnceThenStartsTheMatch) {
    h->tapKey(FeKey::SPACE);
    h->tapKey(FeKey::ENTER);
    EXPECT_TRUE(intro->skipped);
    EXPECT_EQ(fades->fades, 1);
    EXPECT_GT(h->framesUntil<game::CampaignPlayState>(60), 0);
    auto match = qvtest::current<game::CampaignPlayState>();
    EXPECT_EQ(match->campaignPath, "assets/campaign/2/");
    EXPECT_EQ(match->levelIndex, 1);
}

TEST_F(VersusIntroTest, TheMatchsPicturesAndSoundsAreDecodedWhileTheIntroShowsAndNotMadeAgain) {
    const auto pictures = game::PlayState::openingPictures(false);
    auto decoded = [&] {
        for (const auto& id : pictures)
            if (!FeG::bitmap->checkCache(id)) return false;
        return intro->match && intro->match->ready();
    };
    // Decoded on the asset worker, in real time: the game's clock stands still meanwhile.
    for (int wait = 0; wait < 2000 && !decoded(); ++wait) {
        h->step(1, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(decoded()) << "the match's pictures and sounds were not read while the intro showed";
    std::vector<std::shared_ptr<feather::FeGraphic>> made;
    for (const auto& id : pictures)
        made.push_back(FeG::bitmap->get(id));
    h->tapKey(FeKey::SPACE);
    ASSERT_GT(h->framesUntil<game::CampaignPlayState>(60), 0);
    for (std::size_t i = 0; i < pictures.size(); ++i)
        EXPECT_EQ(FeG::bitmap->get(pictures[i]), made[i]) << pictures[i] << " was made again";
}

struct PadCase {
    const char* name;
    int button;
    bool skips;
};

class VersusIntroPad : public VersusIntroTest, public ::testing::WithParamInterface<PadCase> {};

TEST_P(VersusIntroPad, OnlyAOrXSkip) {
    h->tapPad(0, GetParam().button);
    h->step();
    EXPECT_EQ(intro->skipped, GetParam().skips);
}

INSTANTIATE_TEST_SUITE_P(Career, VersusIntroPad,
                         ::testing::Values(PadCase{"A", FeGamepadInputID::A, true},
                                           PadCase{"X", FeGamepadInputID::X, true},
                                           PadCase{"B", FeGamepadInputID::B, false},
                                           PadCase{"START", FeGamepadInputID::START, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
