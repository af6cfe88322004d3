// One step of the career as a player takes it, from the title to the next opponent unlocked. The match
// itself is won by a script: the computer birds would take minutes to beat.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/base/FeG.h"
#include "engine/core/base/FeSave.h"
#include "engine/input/FeKey.h"
#include "engine/text/FeText.h"
#include "game/match/CampaignPlayState.h"
#include "game/screens/CampaignLevelSelectState.h"
#include "game/screens/CampaignVsState.h"
#include "game/screens/MainMenuState.h"
#include "game/screens/TeamSelectState.h"
#include "game/screens/TrainingMontage.h"
#include "platform/files/Assets.h"
#include "platform/files/FileSystem.h"
#include "platform/files/SharedObject.h"
#include "shell/DefaultAssetLibrary.h"
#include "tests/support/AssetLoads.h"
#include "tests/support/ScreenHarness.h"
#include "tests/support/TempDir.h"
#include "tests/support/TraceLines.h"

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

// The first step of the career from the title: the player selection, the first opponent, its intro, its
// match (won by a script), its story read line by line, to the next opponent, unlocked and selected.
// `at` is called with each screen's name once it has settled.
void walkToTheNextOpponent(qvtest::ScreenHarness& h, const std::function<void(const char*)>& at) {
    // The title's pictures, read here on the asset worker in real time, show from its first frame
    // whatever the machine's speed.
    ASSERT_TRUE(qvtest::settleAssetLoads());
    ASSERT_GT(h.framesUntil<game::MainMenuState>(400), 0);
    h.step(5);
    h.tapKey(FeKey::RIGHT);
    h.step(5);
    h.tapKey(FeKey::ENTER);
    ASSERT_GT(h.framesUntil<game::CampaignTeamSelectState>(10), 0);
    // The keyboard joins the yellow side and is ready once the screen takes input.
    h.step(20);
    h.tapKey(FeKey::LEFT);
    h.step(5);
    at("0-players");
    h.tapKey(FeKey::ENTER);
    ASSERT_GT(h.framesUntil<game::CampaignLevelSelectState>(10), 0);
    h.step(30);
    at("1-opponents");
    h.tapKey(FeKey::ENTER);
    ASSERT_GT(h.framesUntil<game::CampaignVsState>(10), 0);
    h.step(40);
    at("2-intro");
    h.tapKey(FeKey::SPACE);
    ASSERT_GT(h.framesUntil<game::CampaignPlayState>(60), 0);
    h.step(60);
    at("3-match");
    current<game::CampaignPlayState>()->quit(game::Team::YELLOW);
    ASSERT_GT(h.framesUntil<game::TrainingMontage>(600), 0);
    h.step(60);
    at("4-story");
    // The player reads each line and skips on once it is typed (at most one letter a frame); a line still
    // typing goes on by itself after a few seconds.
    for (int line = 0; line < 20 && !current<game::CampaignLevelSelectState>(); ++line) {
        h.tapKey(FeKey::SPACE);
        h.step(60);
    }
    ASSERT_GT(h.framesUntil<game::CampaignLevelSelectState>(60), 0);
    h.step(30);
    at("5-next-opponent");
}

TEST(CareerWalkthrough, TitleToOpponentToIntroToMatchToStoryToTheNextOpponent) {
    qvtest::TempDir store("careerWalk");
    platform::SharedObject::setStorageDirectory(store.path().string());
    {
        // Full size only for pictures worth looking at: every frame is drawn, and small ones draw fast.
        const bool shots = std::getenv("QV_CAREER_SHOTS") != nullptr;
        auto h = std::make_unique<qvtest::ScreenHarness>(shots ? 1920 : 640, shots ? 1080 : 360);
        FeG::save->bind("feather");
        walkToTheNextOpponent(*h, [&h](const char* screen) { careerShot(*h, screen); });
        ASSERT_FALSE(HasFatalFailure());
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

// The first opponent named by a word of 1,500 letters and telling a story line of 1,200 characters: the
// selection reads the name on opening, on every move and again after the match, the intro once more, and
// each cut is said once over the whole walk. The name, drawn only down to the screen's bottom on both
// screens, shows as drawn whole.
TEST(CareerWalkthrough, ALongNameAndStoryLineAreEachSaidCutOnceOverTheWalk) {
    qvtest::TempDir store("careerWalkLong");
    platform::SharedObject::setStorageDirectory(store.path().string());
    std::string name;
    for (int i = 0; i < 1500; ++i)
        name += static_cast<char>('a' + i % 26);
    std::string line;
    for (int i = 0; i < 400; ++i)
        line += "ab ";
    std::vector<std::string> told;
    {
        auto h = std::make_unique<qvtest::ScreenHarness>(640, 360);
        FeG::save->bind("feather");
        auto library =
            std::dynamic_pointer_cast<game::DefaultAssetLibrary>(platform::Assets::getLibrary("default"));
        ASSERT_NE(library, nullptr);
        const std::string id = "assets/campaign/1/data.json";
        const std::string shipped = library->path.at(id);
        const auto bytes =
            platform::FileSystem::readFile(platform::FileSystem::executableDirectory() + shipped);
        ASSERT_TRUE(bytes);
        auto data = nlohmann::ordered_json::parse(*bytes);
        data["name"] = name;
        data["trainingDialogue"] = nlohmann::ordered_json::array({line, "Go!"});
        const std::string file = (store.path() / "named.json").string();
        ASSERT_TRUE(platform::FileSystem::writeFile(file, data.dump()));
        library->path[id] =
            std::filesystem::relative(file, platform::FileSystem::executableDirectory()).string();

        // The name as the screen draws it, only down to the screen's bottom, and as drawn whole: the same
        // from just above it to the screen's bottom, where nothing else is drawn.
        auto showsAsDrawnWhole = [&h](feather::FeText& shown) {
            ASSERT_GE(shown.get_shownRows(), 0);
            ASSERT_LT(shown.get_shownRows(), static_cast<int>(shown.get_height()));
            const auto drawn = h->frame()->clone();
            shown.set_shownRows(-1);
            h->step();
            const auto wholeFrame = h->frame();
            const auto& whole = *wholeFrame;
            ASSERT_EQ(whole.width, drawn->width);
            ASSERT_EQ(whole.height, drawn->height);
            const int top = static_cast<int>(shown.y * whole.height / FeG::height) - 1;
            const std::size_t from = static_cast<std::size_t>(top) * whole.width;
            const std::size_t to = static_cast<std::size_t>(whole.width) * whole.height;
            EXPECT_TRUE(std::equal(whole.pixels() + from, whole.pixels() + to, drawn->pixels() + from))
                << "the name drawn whole shows otherwise";
            EXPECT_FALSE(std::all_of(whole.pixels() + from, whole.pixels() + to,
                                     [&whole, from](std::uint32_t p) { return p == whole.pixels()[from]; }));
        };
        qvtest::TraceLines trace;
        walkToTheNextOpponent(*h, [&h, &name, &showsAsDrawnWhole](const char* screen) {
            const std::string shownName = name.substr(0, 1000);
            if (std::string(screen) == "2-intro") {
                auto intro = current<game::CampaignVsState>();
                ASSERT_NE(intro, nullptr);
                std::shared_ptr<feather::FeText> rival;
                for (int i = 0; i < intro->length; ++i)
                    if (auto text = std::dynamic_pointer_cast<feather::FeText>(
                            (*intro->members)[static_cast<std::size_t>(i)]);
                        text && text->text == shownName)
                        rival = text;
                ASSERT_NE(rival, nullptr);
                showsAsDrawnWhole(*rival);
                return;
            }
            if (std::string(screen) != "1-opponents") return;
            auto opponents = current<game::CampaignLevelSelectState>();
            ASSERT_NE(opponents, nullptr);
            ASSERT_EQ(opponents->nameText->text, shownName);
            showsAsDrawnWhole(*opponents->nameText);
            // To the locked opponent after it and back.
            h->tapKey(FeKey::RIGHT);
            h->step(5);
            h->tapKey(FeKey::LEFT);
            h->step(5);
        });
        ASSERT_FALSE(HasFatalFailure());
        // And back to it from the next opponent.
        h->tapKey(FeKey::LEFT);
        h->step(5);
        EXPECT_EQ(current<game::CampaignLevelSelectState>()->nameText->text, name.substr(0, 1000));
        told = trace.lines;
    }
    EXPECT_EQ(std::count(told.begin(), told.end(),
                         "An opponent's name of 1500 characters is shown as its first 1000"),
              1);
    EXPECT_EQ(
        std::count(told.begin(), told.end(), "A story line of 1200 characters is shown as its first 1000"),
        1);
    platform::SharedObject::setStorageDirectory("");
}

} // namespace
