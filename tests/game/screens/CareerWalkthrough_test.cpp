// One step of the career as a player takes it, from the title to the next opponent unlocked. The match
// itself is won by a script: the computer birds would take minutes to beat.
#include <cstdlib>

#include "engine/core/base/FeG.h"
#include "engine/core/base/FeSave.h"
#include "engine/input/FeKey.h"
#include "game/match/CampaignPlayState.h"
#include "game/screens/CampaignLevelSelectState.h"
#include "game/screens/CampaignVsState.h"
#include "game/screens/MainMenuState.h"
#include "game/screens/TeamSelectState.h"
#include "game/screens/TrainingMontage.h"
#include "platform/files/SharedObject.h"
#include "tests/support/AssetLoads.h"
#include "tests/support/ScreenHarness.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

using feather::FeG;
using feather::FeKey;
using qvtest::current;

// With QV_CAREER_SHOTS set to a folder, each screen of the walk is saved there as a picture.
void careerShot(qvtest::ScreenHarness& h, const char* name) {
    if (const char* folder = std::getenv("QV_CAREER_SHOTS"))
        h.savePng(std::string(folder) + "/" + name + ".png");
}

TEST(CareerWalkthrough, TitleToOpponentToIntroToMatchToStoryToTheNextOpponent) {
    qvtest::TempDir store("careerWalk");
    platform::SharedObject::setStorageDirectory(store.path().string());
    {
        // Full size only for pictures worth looking at: every frame is drawn, and small ones draw fast.
        const bool shots = std::getenv("QV_CAREER_SHOTS") != nullptr;
        auto h = std::make_unique<qvtest::ScreenHarness>(shots ? 1920 : 640, shots ? 1080 : 360);
        FeG::save->bind("feather");
        // The title's pictures, read here on the asset worker in real time, show from its first frame
        // whatever the machine's speed.
        ASSERT_TRUE(qvtest::settleAssetLoads());
        ASSERT_GT(h->framesUntil<game::MainMenuState>(400), 0);
        h->step(5);
        h->tapKey(FeKey::RIGHT);
        h->step(5);
        h->tapKey(FeKey::ENTER);
        ASSERT_GT(h->framesUntil<game::CampaignTeamSelectState>(10), 0);
        // The keyboard joins the yellow side and is ready once the screen takes input.
        h->step(20);
        h->tapKey(FeKey::LEFT);
        h->step(5);
        careerShot(*h, "0-players");
        h->tapKey(FeKey::ENTER);
        ASSERT_GT(h->framesUntil<game::CampaignLevelSelectState>(10), 0);
        h->step(30);
        careerShot(*h, "1-opponents");
        h->tapKey(FeKey::ENTER);
        ASSERT_GT(h->framesUntil<game::CampaignVsState>(10), 0);
        h->step(40);
        careerShot(*h, "2-intro");
        h->tapKey(FeKey::SPACE);
        ASSERT_GT(h->framesUntil<game::CampaignPlayState>(60), 0);
        h->step(60);
        careerShot(*h, "3-match");
        current<game::CampaignPlayState>()->quit(game::Team::YELLOW);
        ASSERT_GT(h->framesUntil<game::TrainingMontage>(600), 0);
        h->step(60);
        careerShot(*h, "4-story");
        // The player reads each line and skips on once it is typed (at most one letter a frame).
        for (int line = 0; line < 4 && !current<game::CampaignLevelSelectState>(); ++line) {
            h->tapKey(FeKey::SPACE);
            h->step(60);
        }
        ASSERT_GT(h->framesUntil<game::CampaignLevelSelectState>(60), 0);
        h->step(30);
        careerShot(*h, "5-next-opponent");
        auto opponents = current<game::CampaignLevelSelectState>();
        EXPECT_EQ(opponents->selectedLevel, 1);
        EXPECT_FALSE(opponents->isLocked(1));
        EXPECT_EQ(opponents->nameText->text, "Gulliver Gull");
    }
    // What the next run reads.
    EXPECT_EQ(platform::SharedObject::getLocal("feather")->data->at("campaignLocked"),
              nlohmann::ordered_json::parse("[false,false,true,true,true,true,true,true]"));
    platform::SharedObject::setStorageDirectory("");
}

} // namespace
