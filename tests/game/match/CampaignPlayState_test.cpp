/*
 * Checks a career match from the reading of its opponent's data.json to the state that follows it.
 * The tests of entry order and timing use RecordingCampaign, which notes each entry instead of
 * building a bird; the tests of pictures and warnings run the real CampaignPlayState. In the
 * recording tests start() puts the bots in place and makes the match current, addPlayers schedules
 * the entries, and run() lets the time pass in which they come. The player slots, the match log
 * and the default asset library are shared between tests, so they are reset, cleared or restored
 * around each use.
 */
#include "game/match/CampaignPlayState.h"

#include "engine/graphics/BitmapFrontEnd.h"
#include "engine/graphics/FeGraphic.h"
#include "engine/input/FeKey.h"
#include "engine/math/FePoint.h"
#include "engine/objects/FeSprite.h"
#include "game/core/Reg.h"
#include "game/match/AIPlayer.h"
#include "game/match/MatchLog.h"
#include "game/screens/CampaignLevelSelectState.h"
#include "game/screens/TrainingMontage.h"
#include "platform/files/Assets.h"
#include "platform/files/FileSystem.h"
#include "shell/DefaultAssetLibrary.h"
#include "tests/support/MatchHarness.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace game {
namespace {

using Json = nlohmann::ordered_json;

// A missing text stands for a file that could not be read; an empty error means that the data is
// accepted.
struct DataCase {
    const char* name;
    std::optional<std::string> text;
    const char* error;
};

class CampaignDataFile : public ::testing::TestWithParam<DataCase> {};

TEST_P(CampaignDataFile, IsRefusedWithAClearMessage) {
    std::string error;
    CampaignPlayState::readCampaignData(GetParam().text, "assets/campaign/9/", error);
    EXPECT_EQ(error, GetParam().error);
}

// JSON that parses still needs an object with a list named "bots", so the array [1, 2] gets the
// same message as an object without one. An empty list is accepted: such a match simply has no
// computer birds.
INSTANTIATE_TEST_SUITE_P(
    Table, CampaignDataFile,
    ::testing::Values(DataCase{"Missing", std::nullopt,
                               "Career opponent \"assets/campaign/9/\" has no readable data.json"},
                      DataCase{"NotJson", std::string("{\"bots\": ["),
                               "Career opponent \"assets/campaign/9/\": data.json is not valid JSON"},
                      DataCase{"NoBots", std::string("{\"name\": \"X\"}"),
                               "Career opponent \"assets/campaign/9/\": data.json has no \"bots\" list"},
                      DataCase{"BotsNotAList", std::string("{\"bots\": {}}"),
                               "Career opponent \"assets/campaign/9/\": data.json has no \"bots\" list"},
                      DataCase{"NotAnObject", std::string("[1, 2]"),
                               "Career opponent \"assets/campaign/9/\": data.json has no \"bots\" list"},
                      DataCase{"EmptyBots", std::string("{\"bots\": []}"), ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A wrong type in one member must spoil neither its neighbours nor the file: the reading gives no
// error, and the list keeps one bot for each entry, even for the bare 12.
TEST(CampaignData, WronglyTypedBotValuesReadAsMissingAndOddEntriesAsNoDescription) {
    std::string error;
    const Json data = CampaignPlayState::readCampaignData(
        std::string(R"({"name": "N", "bots": [{"birdGraphic": "b.png", "accuracy": "high", "attack": 2,
                       "defense": "3", "aggression": 3.5, "special": 7}, 12]})"),
        "f/", error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(data["name"], "N");
    const std::vector<CampaignBot> bots = CampaignPlayState::readBots(data);
    ASSERT_EQ(bots.size(), 2u);
    // Only the picture, the attack and the aggression are of their kind; everything else is missing.
    const Json kept = Json::parse(R"({"birdGraphic": "b.png", "attack": 2, "aggression": 3.5})");
    EXPECT_EQ(bots[0].birdGraphic, "b.png");
    // A missing picture name becomes the text "null", not an empty string.
    EXPECT_EQ(bots[0].legGraphic, "null");
    // Reading only the well-typed members must give equal stats, which shows that the others had
    // no effect at all.
    EXPECT_EQ(bots[0].data, BirdStats::fromJson(kept));
    EXPECT_EQ(bots[0].data.accuracy, 0);
    // The text "3" is not converted to a number.
    EXPECT_EQ(bots[0].data.defense, 0);
    EXPECT_EQ(bots[0].data.attack, 2);
    EXPECT_EQ(bots[0].data.aggression, 3.5);
    EXPECT_FALSE(bots[0].data.special.has_value());
    // An entry that is no object describes no bird: the computer bird plays as the default one.
    EXPECT_EQ(bots[1].data, DEFAULT_BIRD);
    EXPECT_EQ(bots[1].birdGraphic, "null");
}

// A rating as the career file gives it and the number it must be read as.
struct BotRatingCase {
    const char* name;
    Json value;
    int32_t read;
    // What the line says after the bot and the field; empty when nothing is said.
    std::string said;
};

// Keeps failure output to the case's name; one of the values is a text of 100000 characters.
void PrintTo(const BotRatingCase& c, std::ostream* os) {
    *os << c.name;
}

class BotRating : public ::testing::TestWithParam<BotRatingCase> {};

// A bot entry is its bird's description: its ratings are read as a bird's data.json gives them, whole
// numbers of 32 bits, and a value written with a fraction, past that range or of another kind than a
// number is said in one line that names the bot and the field (quoting no more than the start of a value).
TEST_P(BotRating, IsReadAsABirdDescriptionReadsIt) {
    const BotRatingCase& c = GetParam();
    for (const char* key : {"attack", "defense"}) {
        MatchLog::clear();
        // The rating goes into the second entry, so the line has to name bot 2. That proves bots
        // are counted from 1 and that the first entry, which has no rating, is passed over in
        // silence.
        Json data = Json::parse(R"({"bots": [{"birdGraphic": "a.png"}, {"birdGraphic": "b.png"}]})");
        data["bots"][1][key] = c.value;
        const std::vector<CampaignBot> bots = CampaignPlayState::readBots(data, "assets/campaign/9/");
        // Copied before the comparison below, which reads the same entry again and can add lines
        // of its own to the log.
        const std::vector<std::string> said = MatchLog::lines();
        ASSERT_EQ(bots.size(), 2u);
        EXPECT_EQ(std::string(key) == "attack" ? bots[1].data.attack : bots[1].data.defense, c.read) << key;
        EXPECT_EQ(bots[1].data, BirdStats::fromJson(data["bots"][1])) << key;
        // Nothing more to compare for this key; the loop goes on to the other rating.
        if (c.said.empty()) {
            EXPECT_TRUE(said.empty()) << key;
            continue;
        }
        ASSERT_EQ(said.size(), 1u) << key;
        EXPECT_EQ(said[0], "The bird description of bot 2 in \"assets/campaign/9/data.json\" gives " +
                               std::string(key) + " " + c.said);
    }
}

// The long text shows where a quoted value is cut: the opening quote and 39 sevens make 40
// characters, then an ellipsis takes the place of the rest, closing quote included. A list is
// quoted as JSON, and true is refused instead of being read as 1.
INSTANTIATE_TEST_SUITE_P(
    Table, BotRating,
    ::testing::Values(BotRatingCase{"Whole", 7, 7, ""}, BotRatingCase{"BelowZero", -5, -5, ""},
                      BotRatingCase{"PastAThousand", 1500, 1500, ""},
                      BotRatingCase{"AFraction", 2.5, 2, "2.5, not a whole number; using 2"},
                      BotRatingCase{"NearlyAThousand", 999.99, 999, "999.99, not a whole number; using 999"},
                      BotRatingCase{"PastThirtyTwoBits", 1e30, 2147483647,
                                    "1e+30, outside -2147483648 to 2147483647; using 2147483647"},
                      BotRatingCase{"BelowZeroToZero", -0.5, 0, "-0.5, not a whole number; using 0"},
                      BotRatingCase{"AText", "7", 0, "\"7\", not a number; using 0"},
                      BotRatingCase{"ABoolean", true, 0, "true, not a number; using 0"},
                      BotRatingCase{"AList", Json::array({7}), 0, "[7], not a number; using 0"},
                      BotRatingCase{"ALongText", std::string(100000, '7'), 0,
                                    "\"" + std::string(39, '7') + "\u2026, not a number; using 0"}),
    [](const auto& info) { return std::string(info.param.name); });

// Records the entries instead of building birds, with the time each came.
class RecordingCampaign : public CampaignPlayState {
public:
    using CampaignPlayState::CampaignPlayState;
    // One entry into the match. The name starts with "human:" and the team, or with "bot:" and the
    // picture name, so that a test can tell the two kinds apart; the time is read from clock.
    struct Entry {
        std::string who;
        double time;
        double x, y;
    };
    std::vector<Entry> entries;
    // Seconds of frame time added up by update. Tests set it back to 0 after addPlayers, so entry
    // times count from the moment of scheduling and not from the start of the state.
    double clock = 0;
    // Goes straight to FeState::update and so skips the match's own update, which would work on
    // things that create never made here. The clock moves first, so an entry made during the base
    // update is stamped with the current frame included.
    void update(double elapsed) override {
        clock += elapsed;
        feather::FeState::update(elapsed);
    }
    // Left empty so that the match builds nothing of its own; the tests call addPlayers themselves
    // when they want the entries.
    void create() override {}
    // Hands back no bird, so the code that schedules entries has to cope with a null result. The
    // bot version below does the same.
    std::shared_ptr<Player> addPlayer(const PlayerSlot& slot, const feather::FePoint& point) override {
        entries.push_back({"human:" + slot.text("teamName").value_or(""), clock, point.x, point.y});
        return nullptr;
    }
    std::shared_ptr<AIPlayer> addCampaignBot(const feather::FePoint& point, const CampaignBot& bot) override {
        entries.push_back({"bot:" + bot.birdGraphic, clock, point.x, point.y});
        return nullptr;
    }
};

class CampaignMatchTest : public ::testing::Test, public qvtest::MatchHarness {
protected:
    CampaignMatchTest() : MatchHarness(engineOnly(1920, 1080)) {}
    // The slots are static and would keep the people an earlier test enabled, so they are emptied
    // before being set up afresh.
    void SetUp() override {
        Reg::playersData.clear();
        Reg::initPlayers();
    }
    // Fills a slot the way a joined person would leave it: enabled, with a team name and a
    // controller. The slot must exist already, which SetUp sees to.
    void enable(std::size_t slot, const std::string& team) {
        Reg::playersData[slot].enabled = true;
        Reg::playersData[slot].setText("teamName", team);
        Reg::playersData[slot].controller = Controller::KEYBOARD;
    }
    // Gives back a match that is current and has no entries scheduled yet. The constructor reads
    // the data of the path it is given, so the test's own bots replace that data afterwards and
    // before the switch.
    std::shared_ptr<RecordingCampaign> start(const std::string& botsJson) {
        auto match = std::make_shared<RecordingCampaign>("assets/campaign/1/", 2);
        std::string error;
        match->botsData = CampaignPlayState::readCampaignData(botsJson, "t/", error);
        match->bots = CampaignPlayState::readBots(match->botsData);
        feather::FeG::switchState(match);
        step();
        skipHowToPlay();
        return match;
    }
    // 10-millisecond frames: every entry time is a whole number of frames.
    void run(double seconds) { step(static_cast<int>(seconds * 100 + 0.5), 10); }
};

// The first entry comes after one full gap, not at once: the person at 0.5 seconds, the bots at
// 1.0 and 1.5.
TEST_F(CampaignMatchTest, OnePersonAndTwoBotsEnterHalfASecondApart) {
    enable(0, "yellow");
    auto match = start(R"({"bots": [{"birdGraphic": "b1"}, {"birdGraphic": "b2"}]})");
    EXPECT_EQ(match->addPlayers(0.5), 3);
    match->clock = 0;
    run(2);
    ASSERT_EQ(match->entries.size(), 3u);
    const std::vector<std::string> who = {"human:yellow", "bot:b1", "bot:b2"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(match->entries[i].who, who[i]);
        // The tolerance is just over one frame of 10 milliseconds, as an entry can only fall on a
        // frame.
        EXPECT_NEAR(match->entries[i].time, 0.5 * static_cast<double>(i + 1), 0.011);
    }
    // People come in at a quarter of the width and bots at three quarters, so they start on
    // opposite sides.
    EXPECT_EQ(match->entries[0].x, feather::FeG::width * 0.25);
    EXPECT_EQ(match->entries[1].x, feather::FeG::width * 0.75);
    EXPECT_EQ(match->entries[1].y, 300);
}

TEST_F(CampaignMatchTest, TwoPeopleMeetEveryBotTwice) {
    // Slots 0 and 2 stay disabled. They must take no turn, or the second person would come later
    // than 1.0 seconds.
    enable(1, "yellow");
    enable(3, "pink");
    auto match = start(R"({"bots": [{"birdGraphic": "b1"}, {"birdGraphic": "b2"}]})");
    // Two people and two bots twice make 2 + 2 * 2 = 6 entries. The list of bots is run through as
    // a whole and then repeated, so the order is b1, b2, b1, b2 and not b1, b1, b2, b2.
    EXPECT_EQ(match->addPlayers(0.5), 6);
    match->clock = 0;
    run(3.5);
    ASSERT_EQ(match->entries.size(), 6u);
    const std::vector<std::string> who = {"human:yellow", "human:pink", "bot:b1",
                                          "bot:b2",       "bot:b1",     "bot:b2"};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(match->entries[i].who, who[i]);
        EXPECT_NEAR(match->entries[i].time, 0.5 * static_cast<double>(i + 1), 0.011);
    }
    // A person enters on the left whatever the team.
    EXPECT_EQ(match->entries[1].x, feather::FeG::width * 0.25);
}

// The entering bots are listed with their repeats, and ignored counts left-out entries the same
// way: with two people each bot of the file counts twice.
struct BotCountCase {
    const char* name;
    int botsInFile;
    int people;
    std::vector<std::string> botsEntering;
    int ignored;
};

void PrintTo(const BotCountCase& c, std::ostream* os) {
    *os << c.name;
}

constexpr int BOUND = CampaignPlayState::MAX_BOTS;

// The first `count` entries of a file of `inFile` bots b1, b2, … entered over and over in its order.
std::vector<std::string> inFileOrder(int count, int inFile) {
    std::vector<std::string> names;
    // The names wrap round at the end of the file: a count of 4 with 3 bots gives b1, b2, b3, b1.
    // The number of bots must not be 0, as it is the divisor.
    for (int n = 0; n < count; ++n)
        names.push_back("b" + std::to_string(n % inFile + 1));
    return names;
}

class CampaignBotCount : public CampaignMatchTest, public ::testing::WithParamInterface<BotCountCase> {};

// Every bot of the file enters, twice with two people; only a file past any sensible size has the rest
// left out, and says so.
TEST_P(CampaignBotCount, EntersEveryBotUpToTheBoundAndLogsTheRest) {
    const BotCountCase& c = GetParam();
    for (int p = 0; p < c.people; ++p)
        enable(static_cast<std::size_t>(p), p % 2 == 0 ? "yellow" : "pink");
    auto bots = nlohmann::ordered_json::array();
    for (int i = 0; i < c.botsInFile; ++i)
        bots.push_back({{"birdGraphic", "b" + std::to_string(i + 1)}});
    // The list is turned into text and read back, so the bots pass through the same parsing as a
    // real file.
    auto match = start(nlohmann::ordered_json{{"bots", bots}}.dump());
    EXPECT_LE(match->bots.size(), static_cast<std::size_t>(BOUND)) << "only what can enter is read";
    ::testing::internal::CaptureStdout();
    // Only this call runs under the capture, so the warning about ignored bots has to come from
    // the scheduling and not from the reading before it.
    const int32_t entries = match->addPlayers(0.5);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(entries, c.people + static_cast<int32_t>(c.botsEntering.size()));
    match->clock = 0;
    // Half a second more than the last entry needs, so a bird that enters beyond the expected
    // number would be seen as well.
    run(0.5 * entries + 0.5);
    std::vector<std::string> botsSeen;
    for (std::size_t i = 0; i < match->entries.size(); ++i) {
        const auto& e = match->entries[i];
        EXPECT_NEAR(e.time, 0.5 * static_cast<double>(i + 1), 0.011) << e.who;
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // the prefix; the four characters of "bot:" are then cut off.
        if (e.who.rfind("bot:", 0) == 0) botsSeen.push_back(e.who.substr(4));
    }
    EXPECT_EQ(botsSeen, c.botsEntering);
    if (c.ignored == 0) {
        EXPECT_EQ(out, "");
    } else {
        EXPECT_EQ(out, "Warning: Career opponent \"assets/campaign/1/\": " + std::to_string(c.ignored) +
                           " computer birds ignored, a match takes at most " + std::to_string(BOUND) + "\n");
    }
}

// The row past half the bound is cut within the second round. Were the bound 8, the file would
// hold 5 bots, 10 would be wanted, b1 to b5 and then b1 to b3 would enter, and 2 would be ignored.
// In the last row only the first bots are kept in the list, yet the warning counts all 10000, so
// the total has to come from the file's data.
INSTANTIATE_TEST_SUITE_P(
    Counts, CampaignBotCount,
    ::testing::Values(BotCountCase{"TwoBotsTwoPeople", 2, 2, {"b1", "b2", "b1", "b2"}, 0},
                      BotCountCase{"ThreeBotsTwoPeople", 3, 2, {"b1", "b2", "b3", "b1", "b2", "b3"}, 0},
                      BotCountCase{"FiveBotsOnePerson", 5, 1, {"b1", "b2", "b3", "b4", "b5"}, 0},
                      BotCountCase{"TheBoundOnePerson", BOUND, 1, inFileOrder(BOUND, BOUND), 0},
                      BotCountCase{"OnePastHalfTheBoundTwoPeople", BOUND / 2 + 1, 2,
                                   inFileOrder(BOUND, BOUND / 2 + 1), 2 * (BOUND / 2 + 1) - BOUND},
                      BotCountCase{"TenThousandBots", 10000, 1, inFileOrder(BOUND, 10000), 10000 - BOUND}),
    [](const ::testing::TestParamInfo<BotCountCase>& info) { return std::string(info.param.name); });

// A bot entry, the picture name it must be read with, and every log line expected in order. An
// empty list also means that the picture has to load.
struct SheetCase {
    const char* name;
    Json entry;
    const char* birdGraphic;
    std::vector<std::string> said;
};

// Prints the name alone, so a failure does not show the whole entry.
void PrintTo(const SheetCase& c, std::ostream* os) {
    *os << c.name;
}

// The line expected when the entry names no usable picture; it speaks of the entry and leaves out
// the path that ends in "null".
constexpr const char* NO_SHEET =
    "The bird description of bot 2 in \"assets/campaign/1/data.json\" has no \"birdGraphic\"; the bird is "
    "not drawn";

class CampaignBotSheet : public CampaignMatchTest, public ::testing::WithParamInterface<SheetCase> {};

// An entry without a sheet keeps the path ending in "null", which loads nothing; the log says the entry
// has none rather than naming that path.
TEST_P(CampaignBotSheet, ASheetThatIsMissingOrUnreadableIsSaidAsSuch) {
    qvtest::MatchHarness::slots({});
    // This has to be the real state, as the recording one never loads a picture.
    auto match = enter(std::make_shared<CampaignPlayState>("assets/campaign/1/", 0));
    ASSERT_NE(match->aiMap, nullptr);
    // Drops whatever entering the match said. Reading the bot comes after this, so lines from the
    // description and from the loading are both counted.
    MatchLog::clear();
    const CampaignBot bot =
        CampaignBot::fromJson(GetParam().entry, "of bot 2 in \"assets/campaign/1/data.json\"");
    EXPECT_EQ(bot.birdGraphic, GetParam().birdGraphic);
    auto bird = match->addCampaignBot(feather::FePoint(feather::FeG::width * 0.75, 300), bot);
    // A missing picture costs only the drawing: the bird is still made and takes part.
    ASSERT_NE(bird, nullptr);
    EXPECT_EQ(bird->graphic != nullptr, GetParam().said.empty());
    EXPECT_EQ(MatchLog::lines(), GetParam().said);
}

// The entries that are objects name a shipped leg picture, which keeps lines about legs out of
// their expected log. The bare 12 can name neither picture, so it alone gets a second line, for
// the leg path ending in "null".
INSTANTIATE_TEST_SUITE_P(
    Table, CampaignBotSheet,
    ::testing::Values(
        SheetCase{"Missing", Json{{"legGraphic", "botLeg.png"}}, "null", {NO_SHEET}},
        SheetCase{"NotText", Json{{"birdGraphic", 7}, {"legGraphic", "botLeg.png"}}, "null", {NO_SHEET}},
        SheetCase{"NoObject",
                  Json(12),
                  "null",
                  {NO_SHEET,
                   "Cannot read the leg picture \"assets/campaignImages/null\" (the asset manifest does not "
                   "list it); the legs are not drawn"}},
        SheetCase{"Unreadable",
                  Json{{"birdGraphic", "nothere.png"}, {"legGraphic", "botLeg.png"}},
                  "nothere.png",
                  {"Cannot read the bird picture \"assets/campaignImages/nothere.png\" (the asset manifest "
                   "does not "
                   "list it); the bird is not drawn"}},
        SheetCase{
            "Shipped", Json{{"birdGraphic", "bot1.png"}, {"legGraphic", "botLeg.png"}}, "bot1.png", {}}),
    [](const ::testing::TestParamInfo<SheetCase>& info) { return std::string(info.param.name); });

// A sheet the manifest lists but whose file is no picture: the line says what the file is, as the asset
// library found it.
TEST_F(CampaignMatchTest, ASheetThatCannotBeReadIsSaidWithWhy) {
    qvtest::MatchHarness::slots({});
    auto match = enter(std::make_shared<CampaignPlayState>("assets/campaign/1/", 0));
    ASSERT_NE(match->aiMap, nullptr);
    // The cast is needed because the manifest tables changed below belong to this kind of library
    // and not to the general interface.
    auto library =
        std::dynamic_pointer_cast<game::DefaultAssetLibrary>(platform::Assets::getLibrary("default"));
    ASSERT_NE(library, nullptr);
    qvtest::TempDir dir("damagedSheet");
    const std::string file = (dir / "damaged.png").string();
    ASSERT_TRUE(platform::FileSystem::writeFile(file, "no picture"));
    const std::string id = "assets/campaignImages/damaged.png";
    // The manifest holds paths relative to the program's folder, so the temporary file is written
    // that way. The same text is expected back in the library's warning.
    const std::string relative =
        std::filesystem::relative(file, platform::FileSystem::executableDirectory()).string();
    // Path and type together make the library list the picture. Without them the line would say
    // that the manifest does not list it, and the file would never be opened.
    library->path[id] = relative;
    library->type[id] = platform::AssetType::IMAGE;
    MatchLog::clear();
    ::testing::internal::CaptureStdout();
    const CampaignBot bot =
        CampaignBot::fromJson(Json{{"birdGraphic", "damaged.png"}, {"legGraphic", "botLeg.png"}},
                              "of bot 2 in \"assets/campaign/1/data.json\"");
    auto bird = match->addCampaignBot(feather::FePoint(feather::FeG::width * 0.75, 300), bot);
    // The library's line, then the match's.
    const std::string said = ::testing::internal::GetCapturedStdout();
    // Taken out before the checks: a failing ASSERT leaves the test at once, and the library is
    // shared with the tests that follow.
    library->path.erase(id);
    library->type.erase(id);
    ASSERT_NE(bird, nullptr);
    EXPECT_EQ(bird->graphic, nullptr);
    // The match's log holds its own line only. The library's warning goes to standard output
    // alone, which is why the captured text below has two.
    EXPECT_EQ(MatchLog::lines(),
              std::vector<std::string>{
                  "Cannot read the bird picture \"assets/campaignImages/damaged.png\" (it is no "
                  "PNG picture, or a damaged one); the bird is not drawn"});
    EXPECT_EQ(said,
              "Warning: Cannot read the picture \"assets/campaignImages/damaged.png\" from \"" + relative +
                  "\" (it is no PNG picture, or a damaged one); it is not drawn\n"
                  "Warning: Cannot read the bird picture \"assets/campaignImages/damaged.png\" (it is no "
                  "PNG picture, or a damaged one); the bird is not drawn\n");
}

// A career file and the warning it must lead to, without the line end.
struct CareerLineCase {
    const char* name;
    // The opponent's data.json.
    std::string data;
    // Word for word.
    std::string line;
};

// The data can run to a long list of bots, so only the name is printed.
void PrintTo(const CareerLineCase& c, std::ostream* os) {
    *os << c.name;
}

// `count` bots of the shipped pictures, `extra` added to each.
std::string shippedBots(int count, const std::string& extra = "") {
    // The extra text goes in just before each closing brace, so it must start with a comma, as in
    // the row that adds an attack rating.
    std::string bots;
    for (int i = 0; i < count; ++i)
        bots += std::string(i > 0 ? ", " : "") + R"({"birdGraphic": "bot1.png", "legGraphic": "botLeg.png")" +
                extra + "}";
    return R"({"bots": [)" + bots + "]}";
}

class CareerFileLines : public CampaignMatchTest, public ::testing::WithParamInterface<CareerLineCase> {};

// What a career file makes the match say, from its reading to its birds' entries, is a warning: the
// game goes on, and the line goes to standard output with the asset library's. The standard error
// stream is kept for an error that ends the game.
TEST_P(CareerFileLines, GoToStandardOutputAlone) {
    const CareerLineCase& c = GetParam();
    // One person has to be there, since the bots enter once for each person.
    enable(0, "yellow");
    auto library =
        std::dynamic_pointer_cast<game::DefaultAssetLibrary>(platform::Assets::getLibrary("default"));
    ASSERT_NE(library, nullptr);
    qvtest::TempDir dir("careerLines");
    const std::string file = (dir / "data.json").string();
    ASSERT_TRUE(platform::FileSystem::writeFile(file, c.data));
    const std::string id = "assets/campaign/1/data.json";
    // Kept so that the shipped file can be put back; at() throws if the manifest has no such
    // entry, instead of adding an empty one.
    const std::string shipped = library->path.at(id);
    // Has to be done before the match is made below, because its constructor already reads
    // data.json. For the same reason both captures begin before that.
    library->path[id] = std::filesystem::relative(file, platform::FileSystem::executableDirectory()).string();
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    enter(std::make_shared<CampaignPlayState>("assets/campaign/1/", 0));
    // The person, then the first bot, come in.
    run(2);
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string out = ::testing::internal::GetCapturedStdout();
    // Put back before the checks, as later tests play the shipped opponent through the same
    // library.
    library->path[id] = shipped;
    // Other lines may stand around the expected one, so it is searched for. The added line end
    // makes sure that it stops where expected: a bound of 16 would otherwise also match 160.
    EXPECT_NE(out.find(c.line + "\n"), std::string::npos) << out;
    // A warning sent to both streams would pass the search above, and is caught here.
    EXPECT_EQ(err, "");
}

// Each row fails at a different stage: parsing, the list of bots, the scheduling, the bird's
// ratings and the loading of its picture. With one person, one bot more than the bound leaves
// exactly 1 ignored.
INSTANTIATE_TEST_SUITE_P(
    Table, CareerFileLines,
    ::testing::Values(
        CareerLineCase{"NotJson", R"({"bots": [)",
                       "Warning: Career opponent \"assets/campaign/1/\": data.json is not valid JSON"},
        CareerLineCase{"NoBotsList", R"({"name": "X"})",
                       "Warning: Career opponent \"assets/campaign/1/\": data.json has no \"bots\" list"},
        CareerLineCase{"PastTheBound", shippedBots(CampaignPlayState::MAX_BOTS + 1),
                       "Warning: Career opponent \"assets/campaign/1/\": 1 computer birds ignored, a match "
                       "takes at most " +
                           std::to_string(CampaignPlayState::MAX_BOTS)},
        CareerLineCase{
            "RatingNotANumber", shippedBots(1, R"(, "attack": "7")"),
            "Warning: The bird description of bot 1 in \"assets/campaign/1/data.json\" gives attack "
            "\"7\", not a number; using 0"},
        CareerLineCase{"NoPicture", R"({"bots": [{"legGraphic": "botLeg.png"}]})",
                       "Warning: The bird description of bot 1 in \"assets/campaign/1/data.json\" has no "
                       "\"birdGraphic\"; the bird is not drawn"}),
    [](const auto& info) { return std::string(info.param.name); });

// The wait is long enough for four entries, so a bot made up for the empty list would show.
TEST_F(CampaignMatchTest, WithNoBotsOnlyThePeopleEnter) {
    enable(0, "yellow");
    auto match = start(R"({"bots": []})");
    EXPECT_EQ(match->addPlayers(0.5), 1);
    run(2);
    ASSERT_EQ(match->entries.size(), 1u);
}

// The states the game passes through in `frames` frames.
template <class Fixture> std::vector<std::string> statesSeen(Fixture& f, int frames) {
    // Holds each state once for as long as it lasts: ten frames of match followed by montage give
    // two names. A state that comes back later is listed again.
    std::vector<std::string> seen;
    for (int i = 0; i < frames; ++i) {
        f.step();
        // The casts accept derived classes, so a RecordingCampaign counts as a match.
        auto state = feather::FeG::get_state();
        std::string name = std::dynamic_pointer_cast<TrainingMontage>(state)            ? "montage"
                           : std::dynamic_pointer_cast<CampaignLevelSelectState>(state) ? "select"
                           : std::dynamic_pointer_cast<CampaignPlayState>(state)        ? "match"
                                                                                        : "other";
        if (seen.empty() || seen.back() != name) seen.push_back(name);
    }
    return seen;
}

// How a match is left and where that leads. No winner means that it was given up, and selected is
// the level index that the next state must hold.
struct QuitCase {
    const char* name;
    std::optional<Team> winner;
    std::vector<std::string> route;
    int32_t selected;
};

class CampaignQuit : public ::testing::TestWithParam<QuitCase>, public qvtest::MatchHarness {
protected:
    CampaignQuit() : MatchHarness(engineOnly(1920, 1080)) {}
};

TEST_P(CampaignQuit, RoutesByTheWinner) {
    // The path names folder 1 while the index is 2, so the index checked at the end can only come
    // from the second argument.
    auto match = std::make_shared<RecordingCampaign>("assets/campaign/1/", 2);
    feather::FeG::switchState(match);
    step();
    // The state does not change at once: each expected route still begins with the match, seen on
    // the first frame after this call.
    match->quit(GetParam().winner);
    match->quit(Team::YELLOW); // a second call changes nothing
    EXPECT_EQ(statesSeen(*this, 40), GetParam().route);
    // A win tells its story first, which then unlocks the next opponent (the montage's own tests).
    if (auto montage = std::dynamic_pointer_cast<TrainingMontage>(feather::FeG::get_state())) {
        EXPECT_EQ(montage->levelIndex, GetParam().selected);
        return;
    }
    auto select = std::dynamic_pointer_cast<CampaignLevelSelectState>(feather::FeG::get_state());
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select->selectedLevel, GetParam().selected);
}

INSTANTIATE_TEST_SUITE_P(Table, CampaignQuit,
                         ::testing::Values(QuitCase{"YellowWin", Team::YELLOW, {"match", "montage"}, 2},
                                           QuitCase{"PinkWin", Team::PINK, {"match", "select"}, 2},
                                           QuitCase{"PauseMenu", std::nullopt, {"match", "select"}, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CampaignMontage, AWinCarriesTheOpponentsStoryToTheMontage) {
    qvtest::MatchHarness f(qvtest::MatchHarness::engineOnly(1920, 1080));
    auto match = std::make_shared<RecordingCampaign>("assets/campaign/1/", 0);
    // The constructor has read the data by now, so botsData is filled although this class's create
    // does nothing.
    ASSERT_EQ(match->dataError, "");
    feather::FeG::switchState(match);
    f.step();
    match->quit(Team::YELLOW);
    f.framesUntil<TrainingMontage>(40);
    auto montage = qvtest::current<TrainingMontage>();
    ASSERT_NE(montage, nullptr);
    EXPECT_EQ(montage->levelIndex, 0);
    EXPECT_EQ(montage->botsData["trainingDialogue"], match->botsData["trainingDialogue"]);
    // Two missing stories would also compare equal, so the story is checked to be a real list.
    EXPECT_TRUE(montage->botsData["trainingDialogue"].is_array());
}

// The story's pictures are read while the winners' screen shows, so that its first frame shows them
// rather than decoding them; they stay for the story alone.
TEST(CampaignMontage, TheStoryOpensOnPicturesReadWhileTheWinnersScreenShowed) {
    qvtest::MatchHarness f(qvtest::MatchHarness::engineOnly(1920, 1080));
    // The real state is used here, because reading the pictures belongs to the match's own update
    // and winners' screen. Its index 0 must agree with the one given to openingPictures.
    auto match = std::make_shared<CampaignPlayState>("assets/campaign/1/", 0);
    ASSERT_EQ(match->dataError, "");
    feather::FeG::switchState(match);
    f.step();
    const std::vector<std::string> pictures = TrainingMontage::openingPictures(0);
    auto allMade = [&pictures] {
        return std::all_of(pictures.begin(), pictures.end(),
                           [](const std::string& id) { return feather::FeG::bitmap->checkCache(id); });
    };
    // If the pictures were in the cache already, the wait below would end at once and prove
    // nothing.
    ASSERT_FALSE(allMade());
    // Opens the winners' screen but does not leave the match; quit does that further down.
    match->win(Team::YELLOW);
    // Read beside the frames, in real time: the game's clock stands still meanwhile.
    f.stepUntilInRealTime(allMade);
    ASSERT_TRUE(allMade()) << "the story's pictures were not made while the winners' screen showed";
    auto made = [](const char* id) { return feather::FeG::bitmap->get(id); };
    // Taken while the match still runs. The comparison after the change is by identity, so a
    // picture that was dropped and decoded again would fail even though it looks the same.
    const auto bird = made(TrainingMontage::BIRD), bike = made(TrainingMontage::BIKE),
               triangle = made(TrainingMontage::TRIANGLE);

    match->quit(Team::YELLOW);
    f.framesUntil<TrainingMontage>(40);
    auto montage = qvtest::current<TrainingMontage>();
    ASSERT_NE(montage, nullptr);
    EXPECT_EQ(montage->bird->graphic, bird);
    EXPECT_EQ(montage->bike->graphic, bike);
    EXPECT_EQ(montage->triangle->graphic, triangle);
    // A graphic marked to persist would stay in the cache beyond the state that uses it.
    for (const std::string& id : pictures)
        EXPECT_FALSE(made(id.c_str())->persist) << id << " is kept past the story";
}

TEST(CampaignRefusal, AnOpponentWithoutDataIsNotPlayedAndAKeyGoesBack) {
    qvtest::MatchHarness f(qvtest::MatchHarness::engineOnly(1920, 1080));
    // The path is given without its final slash; the constructor adds it, and the level picture
    // and the messages are built on the completed path.
    auto match = std::make_shared<CampaignPlayState>("assets/campaign/none", 4);
    EXPECT_EQ(match->campaignPath, "assets/campaign/none/");
    EXPECT_EQ(match->levelPath, "assets/campaign/none/level.png");
    EXPECT_EQ(match->dataError, "Career opponent \"assets/campaign/none/\" has no readable data.json");
    feather::FeG::switchState(match);
    // Thirty frames show that the refusal stays on screen: no map is built, and the state does not
    // leave by itself.
    f.step(30);
    EXPECT_EQ(match->map, nullptr);
    EXPECT_EQ(feather::FeG::get_state(), match);
    f.key(true, feather::FeKey::X);
    f.framesUntil<CampaignLevelSelectState>(40);
    auto select = qvtest::current<CampaignLevelSelectState>();
    ASSERT_NE(select, nullptr);
    // The selection opens on the level that was refused, not on the first one.
    EXPECT_EQ(select->selectedLevel, 4);
}

// No value means that the folder can be played, and a message means that it cannot. Folder numbers
// start at 1; folder 9 does not exist and shows that the check is able to refuse.
TEST(CampaignFolders, EveryShippedOpponentCanBePlayed) {
    qvtest::MatchHarness f(qvtest::MatchHarness::engineOnly(1920, 1080));
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(CampaignPlayState::checkCampaignFolder("assets/campaign/" + std::to_string(i) + "/"),
                  std::nullopt);
    EXPECT_NE(CampaignPlayState::checkCampaignFolder("assets/campaign/9/"), std::nullopt);
}

} // namespace
} // namespace game
