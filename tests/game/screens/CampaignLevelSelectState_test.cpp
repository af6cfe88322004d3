#include "game/screens/CampaignLevelSelectState.h"

#include "engine/core/FeG.h"
#include "engine/core/FeSave.h"
#include "engine/input/FeKey.h"
#include "engine/objects/FeCamera.h"
#include "engine/text/FeText.h"
#include "game/core/Reg.h"
#include "game/screens/CampaignVsState.h"
#include "game/screens/MainMenuState.h"
#include "game/screens/TeamSelectState.h"
#include "game/screens/TeamSelector.h"
#include "platform/SharedObject.h"
#include "tests/game/screens/ScreenTestKit.h"
#include "tests/support/TempDir.h"
#include "tests/support/TraceLines.h"
#include "tests/support/UnreadableFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace {

using feather::FeG;
using feather::FeKey;
using game::CampaignLevelSelectState;
using Json = nlohmann::ordered_json;

// ---- The lock rules on the record's value -------------------------------------------------------------

struct LockCase {
    const char* name;
    const char* record;
    int index;
    bool locked;
};

class CareerLockRule : public ::testing::TestWithParam<LockCase> {};

TEST_P(CareerLockRule, OnlyTrueLocks) {
    const auto& c = GetParam();
    EXPECT_EQ(CampaignLevelSelectState::lockedIn(Json::parse(c.record), c.index), c.locked);
}

INSTANTIATE_TEST_SUITE_P(Career, CareerLockRule,
                         ::testing::Values(LockCase{"true", "[false,true]", 1, true},
                                           LockCase{"false", "[false,true]", 0, false},
                                           LockCase{"pastTheEnd", "[false,true]", 5, false},
                                           LockCase{"negative", "[true]", -1, false},
                                           LockCase{"numberOne", "[false,1]", 1, false},
                                           LockCase{"text", "[false,\"true\"]", 1, false},
                                           LockCase{"nullEntry", "[false,null]", 1, false},
                                           LockCase{"notAList", "{\"1\":true}", 1, false},
                                           LockCase{"textInsteadOfList", "\"locked\"", 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct UnlockCase {
    const char* name;
    const char* before;
    int index;
    const char* after;
};

class CareerUnlockRule : public ::testing::TestWithParam<UnlockCase> {};

TEST_P(CareerUnlockRule, ClearsAndGrowsWithFalse) {
    const auto& c = GetParam();
    Json record = Json::parse(c.before);
    CampaignLevelSelectState::unlockIn(record, c.index);
    EXPECT_EQ(record, Json::parse(c.after));
}

INSTANTIATE_TEST_SUITE_P(Career, CareerUnlockRule,
                         ::testing::Values(UnlockCase{"inside", "[false,true,true]", 1, "[false,false,true]"},
                                           UnlockCase{"again", "[false,false]", 1, "[false,false]"},
                                           UnlockCase{"pastTheEnd", "[false,true]", 4,
                                                      "[false,true,false,false,false]"},
                                           UnlockCase{"notAList", "{\"x\":1}", 2, "[false,false,false]"},
                                           UnlockCase{"negative", "[false,true]", -1, "[false,true]"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CareerFreshLocks, OnlyTheFirstOpen) {
    EXPECT_EQ(CampaignLevelSelectState::freshLocks(8),
              Json::parse("[false,true,true,true,true,true,true,true]"));
    EXPECT_EQ(CampaignLevelSelectState::freshLocks(0), Json::parse("[false]"));
}

TEST(CareerListing, SortsByNameAndKeepsPlainFiles) {
    qvtest::TempDir dir("career");
    for (const char* name : {"b", "10", "2", "a"})
        std::filesystem::create_directories(dir.path() / name);
    std::ofstream(dir.path() / "1").put('x');
    EXPECT_EQ(CampaignLevelSelectState::listOpponents(dir.path().string()),
              (std::vector<std::string>{"assets/campaign/1/", "assets/campaign/10/", "assets/campaign/2/",
                                        "assets/campaign/a/", "assets/campaign/b/"}));
    EXPECT_TRUE(CampaignLevelSelectState::listOpponents((dir.path() / "missing").string()).empty());
}

// ---- The screen, on the generated career of eight opponents ---------------------------------------------

class CareerScreenTest : public screentest::SharedGameTest {
protected:
    void SetUp() override {
        store = std::make_unique<qvtest::TempDir>("careerRecord");
        platform::SharedObject::setStorageDirectory(store->path().string());
        FeG::save->bind("feather");
        sounds = screentest::recordSounds();
    }
    void TearDown() override {
        screen = nullptr;
        sounds = nullptr;
        platform::SharedObject::setStorageDirectory("");
        FeG::save->bind("feather");
        store = nullptr;
    }
    void setRecord(const char* locks) {
        (*FeG::save->data)["campaignLocked"] = Json::parse(locks);
        FeG::save->flush();
    }
    // The record as a restarted program would read it.
    Json onDisk() {
        auto record = platform::SharedObject::getLocal("feather");
        return record->data->contains("campaignLocked") ? (*record->data)["campaignLocked"] : Json();
    }
    void openScreen(int index, bool unlock) {
        screen = screentest::open(*h, std::make_shared<CampaignLevelSelectState>(index, unlock));
    }
    void pastInputDelay() { h->step(20); }
    std::unique_ptr<qvtest::TempDir> store;
    std::shared_ptr<screentest::RecordingSoundFrontEnd> sounds;
    std::shared_ptr<CampaignLevelSelectState> screen;
};

TEST_F(CareerScreenTest, FirstRunLocksAllButTheFirstAndNamesIt) {
    openScreen(0, false);
    ASSERT_EQ(screen->boxCount(), 8);
    EXPECT_EQ(onDisk(), Json::parse("[false,true,true,true,true,true,true,true]"));
    EXPECT_EQ(screen->selectedLevel, 0);
    EXPECT_FALSE(screen->isLocked(0));
    for (int i = 1; i < 8; ++i)
        EXPECT_TRUE(screen->isLocked(i)) << i;
    EXPECT_EQ(screen->nameText->text, "Pip Featherby");
    EXPECT_EQ(screen->headingText->text, "Choose opponent");
    // The selected portrait stands in the middle of the screen.
    EXPECT_DOUBLE_EQ(FeG::camera->scroll->x + FeG::width / 2.0, screen->boxCentreX(0));
}

TEST_F(CareerScreenTest, UnlockAfterAWinIsWrittenAtOnce) {
    setRecord("[false,false,false,false,true,true,true,true]");
    openScreen(3, true);
    EXPECT_EQ(screen->selectedLevel, 4);
    EXPECT_FALSE(screen->isLocked(4));
    EXPECT_EQ(screen->nameText->text, "The Brickbeaks");
    EXPECT_EQ(onDisk(), Json::parse("[false,false,false,false,false,true,true,true]"));
}

// A win while the record cannot be written (a full disk): the next opponent shows open and stays open
// for the rest of the run, the failure is said in one line, and the next write of the record that
// succeeds carries the unlock to the file.
TEST_F(CareerScreenTest, AnUnlockThatCannotBeWrittenIsKeptAndWrittenByTheNextSave) {
    setRecord("[false,false,false,false,true,true,true,true]");
    {
        qvtest::TraceLines trace;
        qvtest::UnreadableFolder full(store->path());
        if (!full.unreadable()) GTEST_SKIP() << "the record's folder could not be locked here";
        openScreen(3, true);
        EXPECT_FALSE(screen->isLocked(4));
        EXPECT_EQ(std::count_if(trace.lines.begin(), trace.lines.end(),
                                [](const std::string& line) {
                                    return line.rfind("Could not write the saved record \"feather\"", 0) == 0;
                                }),
                  1);
    }
    EXPECT_EQ(onDisk(), Json::parse("[false,false,false,false,true,true,true,true]"));
    openScreen(4, false);
    EXPECT_FALSE(screen->isLocked(4));
    EXPECT_TRUE(screen->isLocked(5));
    openScreen(4, true);
    EXPECT_EQ(onDisk(), Json::parse("[false,false,false,false,false,false,true,true]"));
}

TEST_F(CareerScreenTest, OpeningWithoutUnlockWritesNothing) {
    setRecord("[false,false,false,false,true,true,true,true]");
    const auto file = platform::SharedObject::getLocal("feather")->path();
    const auto before = std::filesystem::last_write_time(file);
    std::filesystem::last_write_time(file, before - std::chrono::hours(1));
    openScreen(3, false);
    EXPECT_EQ(screen->selectedLevel, 3);
    EXPECT_EQ(std::filesystem::last_write_time(file), before - std::chrono::hours(1));
    EXPECT_TRUE(screen->isLocked(4));
}

TEST_F(CareerScreenTest, ARecordOfFewerOpponentsLeavesTheNewOnesOpen) {
    setRecord("[false,true,true,true,true]");
    openScreen(0, false);
    for (int i = 1; i < 5; ++i)
        EXPECT_TRUE(screen->isLocked(i)) << i;
    for (int i = 5; i < 8; ++i)
        EXPECT_FALSE(screen->isLocked(i)) << i;
    EXPECT_EQ(onDisk(), Json::parse("[false,true,true,true,true]"));
}

TEST_F(CareerScreenTest, AnUnlockPastTheEndSelectsTheLast) {
    setRecord("[false,false,false,false,false,false,false,false]");
    openScreen(7, true);
    EXPECT_EQ(screen->selectedLevel, 7);
    EXPECT_EQ(onDisk(), Json::parse("[false,false,false,false,false,false,false,false]"));
}

TEST_F(CareerScreenTest, ALockedOpponentIsRefusedWithTheBuzzerAndShowsNoName) {
    openScreen(0, false);
    pastInputDelay();
    screentest::tapKey(*h, FeKey::RIGHT);
    EXPECT_EQ(screen->selectedLevel, 1);
    EXPECT_EQ(screen->nameText->text, "");
    EXPECT_DOUBLE_EQ(FeG::camera->scroll->x + FeG::width / 2.0, screen->boxCentreX(1));
    screentest::tapKey(*h, FeKey::ENTER);
    h->step();
    EXPECT_EQ(sounds->count("buzzer2"), 1);
    EXPECT_EQ(screentest::current<CampaignLevelSelectState>(), screen);
}

TEST_F(CareerScreenTest, MovesStopAtTheEndsWithoutASound) {
    openScreen(0, false);
    const int hats = sounds->count("hat1");
    for (int key : {FeKey::LEFT, FeKey::UP, FeKey::DOWN})
        screentest::tapKey(*h, key);
    EXPECT_EQ(screen->selectedLevel, 0);
    EXPECT_EQ(sounds->count("hat1"), hats);
}

TEST_F(CareerScreenTest, ChoosingAnOpenOpponentOpensTheIntroAndBackLeadsToTheTitle) {
    openScreen(0, false);
    screentest::tapKey(*h, FeKey::ENTER); // within the input delay: ignored
    h->step();
    EXPECT_EQ(screentest::current<CampaignLevelSelectState>(), screen);
    pastInputDelay();
    screentest::tapKey(*h, FeKey::ENTER);
    h->step();
    auto intro = screentest::current<game::CampaignVsState>();
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->campaignPath, "assets/campaign/1/");
    EXPECT_EQ(intro->levelIndex, 0);

    openScreen(0, false);
    pastInputDelay();
    screentest::tapKey(*h, FeKey::ESCAPE);
    h->step();
    EXPECT_NE(screentest::current<game::CampaignTeamSelectState>(), nullptr);
}

} // namespace
