/*
 * Checks the career's opponent selection from its rules up to the running screen. The lock rules,
 * the folder listing and the text bound are plain functions and are tested on values, without a
 * screen. The fixtures then open the real screen on a record kept in a temporary folder, press
 * keys or pad buttons, step frames, and read back the cursor, the boxes, the camera, the sounds
 * and the file on disk. The record, the player slots and the opponents' folder are program-wide,
 * so a case sets them before it opens the screen, which reads them on entry.
 */
#include "game/screens/CampaignLevelSelectState.h"

#include "engine/core/base/FeG.h"
#include "engine/core/base/FeSave.h"
#include "engine/graphics/BitmapFrontEnd.h"
#include "engine/graphics/FeGraphic.h"
#include "engine/input/FeKey.h"
#include "engine/input/gamepad/FeGamepadInputID.h"
#include "engine/math/FePoint.h"
#include "engine/objects/FeCamera.h"
#include "engine/objects/FeSprite.h"
#include "engine/text/FeText.h"
#include "game/core/Reg.h"
#include "game/match/CampaignPlayState.h"
#include "game/match/PlayState.h"
#include "game/screens/CampaignVsState.h"
#include "game/screens/LevelPreview.h"
#include "game/screens/LevelSelector.h"
#include "game/screens/MainMenuState.h"
#include "game/screens/TeamSelectState.h"
#include "game/screens/TeamSelector.h"
#include "game/screens/TrainingMontage.h"
#include "platform/drawing/BitmapData.h"
#include "platform/files/SharedObject.h"
#include "tests/support/MatchHarness.h"
#include "tests/support/OneColourPng.h"
#include "tests/support/ScreenHarness.h"
#include "tests/support/SdlBlockWatch.h"
#include "tests/support/TempDir.h"
#include "tests/support/TraceLines.h"
#include "tests/support/UnreadableFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using feather::FeG;
using feather::FeGamepadInputID;
using feather::FeKey;
using game::CampaignLevelSelectState;
using game::Reg;
using Json = nlohmann::ordered_json;

// ---- The lock rules on the record's value -------------------------------------------------------------

struct LockCase {
    // Becomes the last part of the test's name, so it must be unique within the table and hold
    // nothing but letters, digits and underscores, or gtest refuses it.
    const char* name;
    // JSON text, parsed inside the test. It may hold something other than a list, because the rule
    // has to cope with a damaged record.
    const char* record;
    int index;
    bool locked;
};

class CareerLockRule : public ::testing::TestWithParam<LockCase> {};

// An opponent is locked when the entry at its index is the JSON value true. The number 1, the text
// "true", null, an index outside the list and a record that is no list at all count as open, so
// damage to the record opens opponents rather than shutting the player out.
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
                                           LockCase{"textInsteadOfList", "\"locked\"", 0, false},
                                           // A record that locks the first would end the career.
                                           LockCase{"firstAlwaysOpen", "[true,true]", 0, false},
                                           LockCase{"secondOfAllLocked", "[true,true]", 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct UnlockCase {
    // As in LockCase, the name ends up in the test's name.
    const char* name;
    const char* before;
    int index;
    const char* after;
};

class CareerUnlockRule : public ::testing::TestWithParam<UnlockCase> {};

// unlockIn changes the record in place. An index past the end lengthens the list with false up to
// that index: [false,true] with index 4 becomes five entries, and the true at 1 is kept. A record
// that is no list is replaced by index + 1 open entries, and a negative index changes nothing.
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
    // Even without opponents the list gets one entry, since the first flag is written whatever the
    // count. The empty-folder case at the end of the tests meets the same value on disk.
    EXPECT_EQ(CampaignLevelSelectState::freshLocks(0), Json::parse("[false]"));
}

// The order is that of text, not of numbers: "10" comes before "2". An opponent's place in this
// list is its index in the lock record, so adding a folder that sorts before others shifts the
// flags of those behind it.
TEST(CareerListing, SortsByNameAndKeepsPlainFiles) {
    qvtest::TempDir dir("career");
    for (const char* name : {"b", "10", "2", "a"})
        std::filesystem::create_directories(dir.path() / name);
    // A plain file is listed like a folder and also gets the closing slash.
    std::ofstream(dir.path() / "1").put('x');
    const std::string folder = dir.string() + "/";
    EXPECT_EQ(CampaignLevelSelectState::listOpponents(folder),
              (std::vector<std::string>{folder + "1/", folder + "10/", folder + "2/", folder + "a/",
                                        folder + "b/"}));
    // A folder that does not exist gives an empty list, not an exception.
    EXPECT_TRUE(CampaignLevelSelectState::listOpponents(folder + "missing/").empty());
}

// ---- Names and story lines past the bound
// ------------------------------------------------------------------

std::string times(const std::string& unit, int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += unit;
    return out;
}

// One text and what becomes of it: the part that is shown, and the trace lines expected after the
// text has been read twice.
struct CareerTextCase {
    const char* name;
    std::string text;
    std::string shown;
    std::vector<std::string> told;
};

// gtest calls this to describe the parameter and finds it because it stands in the same namespace
// as the type. The name alone is printed, as a text here can run to 136,000 characters.
void PrintTo(const CareerTextCase& c, std::ostream* os) {
    *os << c.name;
}

class CareerTextBound : public ::testing::TestWithParam<CareerTextCase> {
protected:
    // The cuts said so far in the run are forgotten.
    void SetUp() override { FeG::teardown(); }
    // Forgets the cuts told here as well, so that a later test which expects such a line still
    // gets it.
    void TearDown() override { FeG::teardown(); }
};

// A name or a story line keeps its first thousand characters, whatever bytes they take, and a cut says
// once in a run what was cut, however often the text is read.
TEST_P(CareerTextBound, KeepsTheFirstThousandCharacters) {
    qvtest::TraceLines trace;
    EXPECT_EQ(CampaignLevelSelectState::shownCareerText(GetParam().text, "A story line"), GetParam().shown);
    // The second read must give the same text but add no trace line, which is why the expected
    // list holds one line at most.
    EXPECT_EQ(CampaignLevelSelectState::shownCareerText(GetParam().text, "A story line"), GetParam().shown);
    EXPECT_EQ(trace.lines, GetParam().told);
}

// The counts are of code points, not bytes or visible letters. The mixed unit has 4 + 1 + 6 + 1 +
// 4 + 1 = 17 characters, so 8000 of them make 136000; 58 whole units give 986, and the remaining
// 14 reach two letters into the Arabic word. In the last case a combining accent counts by itself:
// 1 + 2 x 499 = 999, and one more accent fills the thousand.
INSTANTIATE_TEST_SUITE_P(
    Career, CareerTextBound,
    ::testing::Values(CareerTextCase{"Short", "Bob the Bold", "Bob the Bold", {}},
                      CareerTextCase{"AThousandLetters", times("a", 1000), times("a", 1000), {}},
                      CareerTextCase{"OneLetterMore",
                                     times("a", 1001),
                                     times("a", 1000),
                                     {"A story line of 1001 characters is shown as its first 1000"}},
                      CareerTextCase{"HebrewLatinAndArabicWords",
                                     times("\u05E9\u05DC\u05D5\u05DD garden \u0633\u0644\u0627\u0645 ", 8000),
                                     times("\u05E9\u05DC\u05D5\u05DD garden \u0633\u0644\u0627\u0645 ", 58) +
                                         "\u05E9\u05DC\u05D5\u05DD garden \u0633\u0644",
                                     {"A story line of 136000 characters is shown as its first 1000"}},
                      CareerTextCase{"AccentsAfterSpaces",
                                     "A" + times("\u0301 ", 8000),
                                     "A" + times("\u0301 ", 499) + "\u0301",
                                     {"A story line of 16001 characters is shown as its first 1000"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The story lines of a description are each cut so.
TEST(CareerTextBoundStory, EachStoryLineIsCut) {
    // Clears what earlier tests were told; a cut already reported in this run would leave the
    // trace empty.
    FeG::teardown();
    qvtest::TraceLines trace;
    const auto lines =
        game::TrainingMontage::storyLines(Json{{"trainingDialogue", {times("ab ", 400), "Go!"}}});
    ASSERT_EQ(lines.size(), 2u);
    // 333 units of three characters make 999, and the thousandth is the next unit's "a". The line
    // is cut inside the unit, not back to a word's end.
    EXPECT_EQ(lines[0], times("ab ", 333) + "a");
    EXPECT_EQ(lines[1], "Go!");
    EXPECT_EQ(trace.lines,
              std::vector<std::string>{"A story line of 1200 characters is shown as its first 1000"});
}

// ---- The screen -------------------------------------------------------------------------------------------

// The saved record lives in a folder of each case's own; four empty player slots, so that only the
// keyboard drives the cursor unless a case joins a player.
class CareerScreenTest : public qvtest::SharedScreenTest {
protected:
    // The order matters: the storage folder is set before the save is bound, so that binding opens
    // the record in that folder. The sound recorder is in place before a screen opens, because the
    // screen plays sounds on entering.
    void SetUp() override {
        store = std::make_unique<qvtest::TempDir>("careerRecord");
        platform::SharedObject::setStorageDirectory(store->path().string());
        FeG::save->bind("feather");
        Reg::playersData.assign(4, game::PlayerSlot{});
        sounds = h->recordSounds();
    }
    // An empty state takes the screen's place, and one step carries out the switch, before the
    // pointers are dropped. The save is bound elsewhere before the temporary folder is given up,
    // so it does not keep pointing at a folder of a finished case.
    void TearDown() override {
        FeG::switchState(std::make_shared<feather::FeState>());
        h->step();
        screen = nullptr;
        sounds = nullptr;
        platform::SharedObject::setStorageDirectory("");
        FeG::save->bind("feather");
        store = nullptr;
    }
    // Changes the live record and writes it to the file, so both agree when the screen opens. Call
    // it before openScreen.
    void setRecord(const char* locks) {
        (*FeG::save->data)["campaignLocked"] = Json::parse(locks);
        FeG::save->flush();
    }
    // The record as a restarted program would read it.
    Json onDisk() {
        // Reads through the storage layer and not through FeG::save, whose memory may be ahead of
        // the file. A record without locks gives a JSON null, which equals no list, so a
        // comparison fails plainly instead of throwing.
        auto record = platform::SharedObject::getLocal("feather");
        return record->data->contains("campaignLocked") ? (*record->data)["campaignLocked"] : Json();
    }
    // The index is the opponent to stand on. With unlock the one after it is opened and selected
    // instead: (3, true) ends on 4, while (7, true) among eight stays on 7.
    void openScreen(int index, bool unlock) {
        screen = h->open(std::make_shared<CampaignLevelSelectState>(index, unlock));
    }
    // ENTER and ESCAPE are ignored for the first frames of a screen. The arrow keys are not, so
    // cases that merely move the cursor skip this wait.
    void pastInputDelay() { h->step(20); }
    // Uses at(), so a missing box ends the test with an exception instead of reading past the
    // list.
    game::LevelPreview& box(int index) { return *screen->boxes.at(static_cast<std::size_t>(index)); }
    // The centre of the selected portrait's frame, where the camera looks.
    double frameCentre(int index) { return box(index).square->x + box(index).square->width / 2; }
    // The scroll is the camera's left edge in world coordinates, so half the width leads to the
    // middle of the view.
    double cameraCentre() const { return FeG::camera->scroll->x + FeG::camera->width / 2.0; }

    std::unique_ptr<qvtest::TempDir> store;
    std::shared_ptr<qvtest::RecordingSoundFrontEnd> sounds;
    // Keeps the opened screen alive, so a case can compare it by pointer with the current state
    // and tell "still here" from "a new screen of the same type".
    std::shared_ptr<CampaignLevelSelectState> screen;
};

// On the generated career of eight opponents.
TEST_F(CareerScreenTest, FirstRunLocksAllButTheFirstAndNamesIt) {
    // No record was set, so the screen makes the fresh locks for its eight opponents and writes
    // them while opening.
    openScreen(0, false);
    ASSERT_EQ(screen->boxes.size(), 8u);
    EXPECT_EQ(screen->numRegularLevels, 8);
    EXPECT_EQ(onDisk(), Json::parse("[false,true,true,true,true,true,true,true]"));
    EXPECT_EQ(screen->selectedLevel, 0);
    EXPECT_FALSE(screen->isLocked(0));
    EXPECT_FALSE(box(0).lockSprite->visible);
    for (int i = 1; i < 8; ++i) {
        EXPECT_TRUE(screen->isLocked(i)) << i;
        EXPECT_TRUE(box(i).lockSprite->visible) << i;
    }
    EXPECT_EQ(screen->nameText->text, "Pip Featherby");
    EXPECT_EQ(screen->headingText->text, "Choose opponent");
    // The selected portrait stands in the middle of the screen.
    EXPECT_DOUBLE_EQ(cameraCentre(), frameCentre(0));
    EXPECT_DOUBLE_EQ(FeG::camera->scroll->y, 0);
    // Entering: "pop" and then the cursor's tick, as on the court screen.
    ASSERT_GE(sounds->played.size(), 2u);
    EXPECT_EQ(sounds->played[0], "pop");
    EXPECT_EQ(sounds->played[1], "hat1");
}

TEST_F(CareerScreenTest, PortraitsStandInOneRowOfBoxesOfTheirSize) {
    openScreen(0, false);
    const double W = FeG::width, H = FeG::height;
    // A column limit far above the number of opponents keeps them in a single row.
    EXPECT_EQ(screen->maxCol, 999);
    for (int i = 0; i < 8; ++i) {
        auto& b = box(i);
        EXPECT_EQ(screen->levels[static_cast<std::size_t>(i)],
                  "assets/campaign/" + std::to_string(i + 1) + "/");
        EXPECT_EQ(b.imagePath, screen->levels[static_cast<std::size_t>(i)] + "portrait.png");
        EXPECT_EQ(b.pixelWidth, 345);
        EXPECT_EQ(b.pixelHeight, 345);
        EXPECT_EQ(b.unselectedColour, Reg::blue);
        // Anchors 0.3 x height apart from a third of the width, at half the height.
        EXPECT_DOUBLE_EQ(b.x + 345 / 2.0, i * 0.3 * H + W / 6 * 2) << i;
        EXPECT_DOUBLE_EQ(b.y + 345 / 2.0, 0.5 * H) << i;
        // The box under the cursor has its full size, the others 70 % of it.
        EXPECT_DOUBLE_EQ(b.square->scale->x, i == 0 ? 1 : 0.7) << i;
    }
    // The name hangs 20 below a point 0.3 x height under the portraits' middle: on a screen 1080
    // high that is 540 + 324 + 20 = 884.
    EXPECT_DOUBLE_EQ(screen->nameText->y, 0.5 * H + 0.3 * H + 20);
    EXPECT_DOUBLE_EQ(screen->headingText->y, 0.1 * H);
}

TEST_F(CareerScreenTest, UnlockAfterAWinIsWrittenAtOnce) {
    setRecord("[false,false,false,false,true,true,true,true]");
    // Opponent 3 was beaten, so 4 is opened and the cursor moves to it. No key is pressed before
    // the file is read: opening the screen is what writes the unlock.
    openScreen(3, true);
    EXPECT_EQ(screen->selectedLevel, 4);
    EXPECT_TRUE(box(4).selected);
    EXPECT_FALSE(screen->isLocked(4));
    EXPECT_FALSE(box(4).lockSprite->visible);
    EXPECT_EQ(screen->nameText->text, "The Brickbeaks");
    EXPECT_EQ(onDisk(), Json::parse("[false,false,false,false,false,true,true,true]"));
    EXPECT_DOUBLE_EQ(cameraCentre(), frameCentre(4));
}

// A win while the record cannot be written (a full disk): the next opponent shows open and stays open
// for the rest of the run, the failure is said in one line, and the next write of the record that
// succeeds carries the unlock to the file.
TEST_F(CareerScreenTest, AnUnlockThatCannotBeWrittenIsKeptAndWrittenByTheNextSave) {
    setRecord("[false,false,false,false,true,true,true,true]");
    {
        qvtest::TraceLines trace;
        // The folder stays locked until the end of this block, so the write attempted on opening
        // fails while the trace is listening.
        qvtest::UnreadableFolder full(store->path());
        // Some accounts, such as root, can write in spite of the folder's permissions; the case
        // would prove nothing there, so it is skipped.
        if (!full.unreadable()) GTEST_SKIP() << "the record's folder could not be locked here";
        openScreen(3, true);
        EXPECT_FALSE(screen->isLocked(4));
        EXPECT_EQ(std::count_if(trace.lines.begin(), trace.lines.end(),
                                [](const std::string& line) {
                                    // rfind with position 0 tests for a beginning, so whatever the
                                    // line says after the record's name does not matter.
                                    return line.rfind("Could not write the saved record \"feather\"", 0) == 0;
                                }),
                  1);
    }
    // The file still has the old flags, with 4 locked; the unlock lives in memory alone at this
    // point.
    EXPECT_EQ(onDisk(), Json::parse("[false,false,false,false,true,true,true,true]"));
    // Opened without an unlock, so nothing but the remembered record can make 4 appear open here.
    openScreen(4, false);
    EXPECT_FALSE(screen->isLocked(4));
    EXPECT_TRUE(screen->isLocked(5));
    // This write succeeds. It adds 5 and takes the earlier 4 along, so the file goes from four
    // open entries to six in one step.
    openScreen(4, true);
    EXPECT_EQ(onDisk(), Json::parse("[false,false,false,false,false,false,true,true]"));
}

TEST_F(CareerScreenTest, OpeningWithoutUnlockWritesNothing) {
    setRecord("[false,false,false,false,true,true,true,true]");
    const auto file = platform::SharedObject::getLocal("feather")->path();
    const auto before = std::filesystem::last_write_time(file);
    // Sets the file's time an hour back, so that a rewrite shows even if it happens within the
    // resolution of the file's clock.
    std::filesystem::last_write_time(file, before - std::chrono::hours(1));
    openScreen(3, false);
    EXPECT_EQ(screen->selectedLevel, 3);
    EXPECT_EQ(std::filesystem::last_write_time(file), before - std::chrono::hours(1));
    EXPECT_TRUE(screen->isLocked(4));
}

TEST_F(CareerScreenTest, ARecordOfFewerOpponentsLeavesTheNewOnesOpen) {
    // Five flags for eight opponents: the entries 5 to 7 are missing and therefore read as open.
    // The screen does not lengthen the record to match, as the unchanged file shows.
    setRecord("[false,true,true,true,true]");
    openScreen(0, false);
    for (int i = 1; i < 5; ++i)
        EXPECT_TRUE(screen->isLocked(i)) << i;
    for (int i = 5; i < 8; ++i)
        EXPECT_FALSE(screen->isLocked(i)) << i;
    EXPECT_EQ(onDisk(), Json::parse("[false,true,true,true,true]"));
}

TEST_F(CareerScreenTest, ARecordThatLocksEveryOpponentStillOpensTheFirst) {
    setRecord("[true,true,true,true,true,true,true,true]");
    openScreen(0, false);
    EXPECT_FALSE(screen->isLocked(0));
    EXPECT_FALSE(box(0).lockSprite->visible);
    EXPECT_TRUE(screen->isLocked(1));
    EXPECT_EQ(screen->nameText->text, "Pip Featherby");
    pastInputDelay();
    h->tapKey(FeKey::ENTER);
    h->step();
    // Choosing must work too, not just the look of the box: the first opponent's own flag is still
    // true in the record.
    EXPECT_NE(qvtest::current<game::CampaignVsState>(), nullptr);
}

TEST_F(CareerScreenTest, AnUnlockPastTheEndSelectsTheLast) {
    setRecord("[false,false,false,false,false,false,false,false]");
    // The next opponent would be 8, which does not exist. The cursor stays on 7 and the list keeps
    // its eight entries, although unlockIn given 8 would grow it to nine.
    openScreen(7, true);
    EXPECT_EQ(screen->selectedLevel, 7);
    EXPECT_TRUE(box(7).selected);
    EXPECT_EQ(onDisk(), Json::parse("[false,false,false,false,false,false,false,false]"));
}

TEST_F(CareerScreenTest, ALockedOpponentIsRefusedWithTheBuzzerAndShowsNoName) {
    openScreen(0, false);
    pastInputDelay();
    h->tapKey(FeKey::RIGHT);
    // The cursor may stand on a locked opponent, and the camera follows it there; what is withheld
    // is the name and the choice.
    EXPECT_EQ(screen->selectedLevel, 1);
    EXPECT_EQ(screen->nameText->text, "");
    EXPECT_DOUBLE_EQ(cameraCentre(), frameCentre(1));
    h->tapKey(FeKey::ENTER);
    EXPECT_TRUE(box(1).frameFlashing());
    EXPECT_EQ(box(1).square->graphic->bitmap->getPixel32(0, 0), Reg::red) << "the frame flashes red";
    EXPECT_TRUE(box(1).lockSprite->visible);
    // A change of state takes effect in a following step, so without this one the check that the
    // screen stayed would pass even after a wrong switch.
    h->step();
    EXPECT_EQ(sounds->count("buzzer2"), 1);
    EXPECT_EQ(qvtest::current<CampaignLevelSelectState>(), screen);
    EXPECT_EQ(screen->selectedLevel, 1);
}

struct RefusedMoveCase {
    const char* name;
    int from;
    // An FeKey code.
    int key;
};

// The fixture it builds on is not parameterised, so the parameter comes in through gtest's
// separate interface class.
class CareerRefusedMoveTest : public CareerScreenTest,
                              public ::testing::WithParamInterface<RefusedMoveCase> {};

// One row: up and down never move, and the ends stop the cursor without a sound; the name and the camera
// are put right all the same.
TEST_P(CareerRefusedMoveTest, StaysSilentlyAndRefreshesTheNameAndTheCamera) {
    const RefusedMoveCase& c = GetParam();
    setRecord("[false,false,false,false,false,false,false,false]");
    openScreen(c.from, false);
    const std::string name = screen->nameText->text;
    ASSERT_FALSE(name.empty());
    // A wrong name and a wrong camera position are planted here. They can come right only if the
    // refused move refreshes them; otherwise the checks below would pass on values left from
    // opening.
    screen->nameText->set_text("stale");
    FeG::camera->scroll->set(-500, 40);
    // Opening has already played this sound, so the count is compared with the one before the key
    // and not with zero.
    const int hats = sounds->count("hat1");
    h->tapKey(c.key);
    EXPECT_EQ(screen->selectedLevel, c.from);
    EXPECT_EQ(sounds->count("hat1"), hats);
    EXPECT_EQ(screen->nameText->text, name);
    EXPECT_DOUBLE_EQ(cameraCentre(), frameCentre(c.from));
    EXPECT_DOUBLE_EQ(FeG::camera->scroll->y, 0);
}

INSTANTIATE_TEST_SUITE_P(Career, CareerRefusedMoveTest,
                         ::testing::Values(RefusedMoveCase{"LeftFromTheFirst", 0, FeKey::LEFT},
                                           RefusedMoveCase{"RightFromTheLast", 7, FeKey::RIGHT},
                                           RefusedMoveCase{"Up", 3, FeKey::UP},
                                           RefusedMoveCase{"Down", 3, FeKey::DOWN}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CareerScreenTest, TheHeadingAndTheNameStayInPlaceWhileThePortraitsScroll) {
    setRecord("[false,false,false,false,false,false,false,false]");
    openScreen(0, false);
    const double scrolledFrom = FeG::camera->scroll->x;
    const double headingX = screen->headingText->x, headingY = screen->headingText->y;
    const double nameX = screen->nameText->x, nameY = screen->nameText->y;
    for (int i = 0; i < 3; ++i)
        h->tapKey(FeKey::RIGHT);
    EXPECT_EQ(screen->selectedLevel, 3);
    // Three moves of one box distance each, 0.3 x height: 972 on a screen 1080 high. The camera is
    // there as soon as the keys are handled, with no glide to wait for.
    EXPECT_DOUBLE_EQ(FeG::camera->scroll->x - scrolledFrom, 3 * 0.3 * FeG::height);
    EXPECT_EQ(screen->nameText->text, "Madame Plume");
    for (const auto& text : {screen->headingText, screen->nameText}) {
        // A scroll factor of 0 makes the camera's movement pass a text by. Together with unchanged
        // coordinates it keeps the text at the same spot on the screen.
        EXPECT_DOUBLE_EQ(text->scrollFactor->x, 0);
        EXPECT_DOUBLE_EQ(text->scrollFactor->y, 0);
    }
    EXPECT_DOUBLE_EQ(screen->headingText->x, headingX);
    EXPECT_DOUBLE_EQ(screen->headingText->y, headingY);
    // The position holds although the name has changed from "Pip Featherby" to "Madame Plume", so
    // it does not depend on the text's length.
    EXPECT_DOUBLE_EQ(screen->nameText->x, nameX);
    EXPECT_DOUBLE_EQ(screen->nameText->y, nameY);
}

TEST_F(CareerScreenTest, ChoosingAnOpenOpponentOpensTheIntroAndBackLeadsToThePlayerSelection) {
    openScreen(0, false);
    h->tapKey(FeKey::ENTER); // within the input delay: ignored
    h->step();
    EXPECT_EQ(qvtest::current<CampaignLevelSelectState>(), screen);
    pastInputDelay();
    h->tapKey(FeKey::ENTER);
    // The sound belongs to the key press itself; the intro becomes current one step later.
    EXPECT_EQ(sounds->played.back(), "pop");
    h->step();
    auto intro = qvtest::current<game::CampaignVsState>();
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->campaignPath, "assets/campaign/1/");
    EXPECT_EQ(intro->levelIndex, 0);

    // A fresh screen begins a new input delay, so the same two checks can be made for the way
    // back.
    openScreen(0, false);
    h->tapKey(FeKey::ESCAPE); // within the input delay: ignored
    h->step();
    EXPECT_EQ(qvtest::current<CampaignLevelSelectState>(), screen);
    pastInputDelay();
    h->tapKey(FeKey::ESCAPE);
    h->step();
    EXPECT_NE(qvtest::current<game::CampaignTeamSelectState>(), nullptr);
}

// The intro's portrait of the player and the match's opening pictures (the court's tiles, the how-to-play
// card's) are read while the opponents show, and the intro and the match after it show those very
// pictures: none is decoded again on their first frames.
TEST_F(CareerScreenTest, TheIntroAndTheMatchShowThePicturesReadWhileTheOpponentsShowed) {
    qvtest::MatchHarness::slots({{"yellow", "keyboard"}});
    openScreen(0, false);
    const auto pictures = game::PlayState::openingPictures(false);
    const std::string portrait = game::CampaignVsState::PLAYER_PORTRAIT;
    // True once the portrait and the match's pictures are all in the cache. It asks the cache and
    // loads nothing itself.
    auto read = [&] {
        if (!FeG::bitmap->checkCache(portrait)) return false;
        return std::all_of(pictures.begin(), pictures.end(),
                           [](const std::string& id) { return FeG::bitmap->checkCache(id); });
    };
    h->stepUntilInRealTime(read);
    // Asked again after the wait, because the wait may also have ended without the pictures.
    ASSERT_TRUE(read()) << "the match's pictures were not read while the opponents showed";
    // The portrait goes first, so picture i is found at made[i + 1]. Holding the pointers also
    // keeps the graphics alive, so a newly decoded picture cannot land at an old address and pass
    // for the same one.
    std::vector<std::shared_ptr<feather::FeGraphic>> made{FeG::bitmap->get(portrait)};
    for (const auto& id : pictures)
        made.push_back(FeG::bitmap->get(id));
    pastInputDelay();
    h->tapKey(FeKey::ENTER);
    h->step();
    auto intro = qvtest::current<game::CampaignVsState>();
    ASSERT_NE(intro, nullptr);
    // The comparison is of pointers: an equal picture decoded a second time would fail.
    EXPECT_EQ(intro->birdLeft->graphic, made.front()) << portrait << " was decoded again";
    h->step(30);
    h->tapKey(FeKey::SPACE);
    auto match = qvtest::current<game::CampaignPlayState>();
    // The match follows the intro after some frames; the loop ends when it is current and gives up
    // after 60.
    for (int frame = 0; frame < 60 && !match; ++frame) {
        h->step();
        match = qvtest::current<game::CampaignPlayState>();
    }
    ASSERT_NE(match, nullptr);
    // Gives the match one more frame, so that a picture replaced on its first frames would show up
    // in the cache.
    h->step();
    for (std::size_t i = 0; i < pictures.size(); ++i)
        EXPECT_EQ(FeG::bitmap->get(pictures[i]), made[i + 1]) << pictures[i] << " was decoded again";
}

// Two pads are plugged in, only the first joined the yellow side: the second steers nothing.
TEST_F(CareerScreenTest, OnlyTheJoinedPlayersPadsSteer) {
    h->platform().gamepadAdded(1);
    h->step();
    Reg::playersData[0].enabled = true;
    Reg::playersData[0].controller = game::Controller::GAMEPAD;
    Reg::playersData[0].teamName = game::Team::YELLOW;
    Reg::playersData[0].gamepadID = 0;
    setRecord("[false,false,false,false,false,false,false,false]");
    openScreen(2, false);
    pastInputDelay();
    // The cursor is checked after every button, because right and then left would cancel out and
    // hide that the pad had steered.
    for (int button : {FeGamepadInputID::DPAD_RIGHT, FeGamepadInputID::LEFT_STICK_DIGITAL_LEFT,
                       FeGamepadInputID::A, FeGamepadInputID::B}) {
        h->tapPad(1, button);
        h->step();
        EXPECT_EQ(qvtest::current<CampaignLevelSelectState>(), screen) << button;
        EXPECT_EQ(screen->selectedLevel, 2) << button;
    }
    // The joined pad makes the same moves with effect, which shows that the silence above is not
    // due to the screen.
    h->tapPad(0, FeGamepadInputID::DPAD_RIGHT);
    EXPECT_EQ(screen->selectedLevel, 3);
    h->tapPad(0, FeGamepadInputID::A);
    h->step();
    auto intro = qvtest::current<game::CampaignVsState>();
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->levelIndex, 3);
    // Takes back the pad this case plugged in, and a step lets the removal be processed.
    h->platform().gamepadRemoved(1);
    h->step();
}

// ---- Opponents' folders made for a case
// ---------------------------------------------------------------------

class CareerFolderTest : public CareerScreenTest {
protected:
    // The folder is replaced before a case opens the screen. The closing slash is needed, as the
    // listing puts the opponent's name directly behind this text.
    void SetUp() override {
        CareerScreenTest::SetUp();
        folder = std::make_unique<qvtest::TempDir>("careerOpponents");
        CampaignLevelSelectState::opponentsFolder = folder->string() + "/";
    }
    // The base leaves the screen first, so the folder with its portraits is not given up while the
    // screen still shows them.
    void TearDown() override {
        CareerScreenTest::TearDown();
        folder = nullptr;
    }
    // An opponent folder with a portrait of one colour, which no asset manifest lists.
    void addOpponent(const std::string& name, std::uint32_t width, std::uint32_t height) {
        fs::create_directories(*folder / name);
        // The colour has no alpha part; a decoded pixel is compared with 0xFFE040A0, the same
        // colour fully opaque.
        qvtest::writeOneColourPng((*folder / name / "portrait.png").string(), width, height, 0xE040A0);
    }
    std::unique_ptr<qvtest::TempDir> folder;
};

TEST_F(CareerFolderTest, AnOpponentAddedByHandShowsItsPortraitFadingIn) {
    addOpponent("a", 100, 100);
    std::ofstream(*folder / "b") << "a plain file";
    openScreen(0, false);
    const std::string root = CampaignLevelSelectState::opponentsFolder;
    EXPECT_EQ(screen->levels, (std::vector<std::string>{root + "a/", root + "b/"}));
    EXPECT_EQ(screen->numRegularLevels, 2);
    ASSERT_EQ(screen->boxes.size(), 2u);
    EXPECT_FALSE(box(0).image->visible) << "the portrait arrives in a later frame";
    h->settlePictures();

    auto& portrait = *box(0).image;
    ASSERT_TRUE(portrait.visible);
    ASSERT_NE(box(0).bitmapData, nullptr);
    EXPECT_EQ(box(0).bitmapData->getPixel32(0, 0), 0xFFE040A0u);
    // The box is 345 wide and the picture 100, hence 345 / 100.
    EXPECT_DOUBLE_EQ(box(0).imageScale, 3.45);
    EXPECT_DOUBLE_EQ(portrait.scale->x, 3.45);
    // Scaling works about the middle of the sprite, so x and the unscaled width give the centre
    // that is seen.
    EXPECT_DOUBLE_EQ(portrait.x + portrait.width / 2, box(0).black->x + box(0).black->width / 2);
    // A quarter of a second's fade from nothing.
    EXPECT_LT(portrait.alpha, 0.5);
    // At 60 frames a second the fade takes 15 frames: 6 more fall inside it, and the 12 after them
    // go past its end.
    h->step(6);
    EXPECT_GT(portrait.alpha, 0);
    EXPECT_LT(portrait.alpha, 1);
    h->step(12);
    EXPECT_DOUBLE_EQ(portrait.alpha, 1);

    // The plain file is an opponent of its own, with a black box and no name.
    EXPECT_FALSE(box(1).image->visible);
    EXPECT_EQ(box(1).bitmapData, nullptr);
    h->tapKey(FeKey::RIGHT);
    EXPECT_EQ(screen->selectedLevel, 1);
    EXPECT_EQ(screen->nameText->text, "");
}

// A portrait that is a link is read where it leads, a file beside it or one elsewhere; a link to no
// picture file leaves the box black, as a missing portrait does.
TEST_F(CareerFolderTest, APortraitThatIsALinkShowsThePictureItLeadsTo) {
    addOpponent("beside", 100, 100);
    // The picture gets another name, so that portrait.png is nothing but a link in the three
    // folders.
    fs::rename(*folder / "beside" / "portrait.png", *folder / "beside" / "picture.png");
    // A relative target counts from the folder the link stands in, not from the directory the
    // program runs in.
    fs::create_symlink("picture.png", *folder / "beside" / "portrait.png");
    fs::create_directories(*folder / "elsewhere");
    fs::create_symlink(*folder / "beside" / "picture.png", *folder / "elsewhere" / "portrait.png");
    fs::create_directories(*folder / "folder");
    // This link leads to a directory, which exists but is no picture. Sorted by name, "folder" is
    // the last of the three, box 2.
    fs::create_symlink(*folder / "beside", *folder / "folder" / "portrait.png");
    openScreen(0, false);
    h->settlePictures();
    // The request for the bad link must be finished as well, not left waiting.
    EXPECT_EQ(game::PreviewLoader::pending(), 0u);
    for (int i : {0, 1}) {
        ASSERT_NE(box(i).bitmapData, nullptr) << i;
        EXPECT_EQ(box(i).bitmapData->getPixel32(0, 0), 0xFFE040A0u) << i;
        EXPECT_TRUE(box(i).image->visible) << i;
    }
    EXPECT_EQ(box(2).bitmapData, nullptr);
    EXPECT_FALSE(box(2).image->visible);
}

// A picture's size in pixels and whether its box may show it.
struct PortraitSizeCase {
    const char* name;
    std::uint32_t width;
    std::uint32_t height;
    bool shown;
};

class CareerPortraitBoundTest : public CareerFolderTest,
                                public ::testing::WithParamInterface<PortraitSizeCase> {};

TEST_P(CareerPortraitBoundTest, APortraitLargerThan2048ASideLeavesItsBoxBlack) {
    const PortraitSizeCase& c = GetParam();
    addOpponent("a", c.width, c.height);
    // A second portrait of an accepted size shows that a refused one does not hold up those queued
    // behind it.
    addOpponent("b", 345, 345);
    openScreen(0, false);
    h->settlePictures();
    EXPECT_EQ(game::PreviewLoader::pending(), 0u);
    EXPECT_EQ(box(0).image->visible, c.shown);
    EXPECT_EQ(box(0).bitmapData != nullptr, c.shown);
    EXPECT_TRUE(box(1).image->visible) << "the portrait after it";
}

// The bound is on the side and includes 2048; one pixel more on either side is refused. A picture
// of a single colour packs into a small file, yet 16384 x 2048 would unpack to 33,554,432 pixels,
// 128 MiB at four bytes each, so the file's length would be no measure.
INSTANTIATE_TEST_SUITE_P(Career, CareerPortraitBoundTest,
                         ::testing::Values(PortraitSizeCase{"Widest", 2048, 1, true},
                                           PortraitSizeCase{"TooWide", 2049, 1, false},
                                           PortraitSizeCase{"TooHigh", 1, 2049, false},
                                           PortraitSizeCase{"HugeOfOneColour", 16384, 2048, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct PortraitArrivalCase {
    const char* name;
    std::uint32_t width;
    std::uint32_t height;
    // The size of the bitmap the box ends up with, which differs from the file's when the portrait
    // was reduced on the way.
    int arrivesWidth;
    int arrivesHeight;
};

class CareerPortraitArrivalTest : public CareerFolderTest,
                                  public ::testing::WithParamInterface<PortraitArrivalCase> {};

// A portrait with more pixels than a pump hands over is brought down to the width its box shows it at
// before it reaches the screen, so the frame that first draws it copies no more than the box holds; the
// player sees it as before: as wide as the box, centred on it, fading in. A smaller one arrives as read.
TEST_P(CareerPortraitArrivalTest, APortraitArrivesNoLargerThanTheBoxShowsItWhenItIsLarge) {
    const PortraitArrivalCase& c = GetParam();
    addOpponent("a", c.width, c.height);
    openScreen(0, false);
    h->settlePictures();

    auto& portrait = *box(0).image;
    ASSERT_TRUE(portrait.visible);
    ASSERT_NE(box(0).bitmapData, nullptr);
    EXPECT_EQ(box(0).bitmapData->width, c.arrivesWidth);
    EXPECT_EQ(box(0).bitmapData->height, c.arrivesHeight);
    // The far corner shows that the reduced picture is filled to its last row and column.
    EXPECT_EQ(box(0).bitmapData->getPixel32(c.arrivesWidth - 1, c.arrivesHeight - 1), 0xFFE040A0u);
    // The scale follows the picture that arrived: 1 for one reduced to 345, 3.45 for one of 100
    // left as read.
    EXPECT_DOUBLE_EQ(box(0).imageScale, CampaignLevelSelectState::PORTRAIT_SIZE / portrait.width);
    EXPECT_DOUBLE_EQ(portrait.width * portrait.scale->x, CampaignLevelSelectState::PORTRAIT_SIZE)
        << "as wide as its box";
    EXPECT_DOUBLE_EQ(portrait.x + portrait.width / 2, box(0).black->x + box(0).black->width / 2);
    EXPECT_DOUBLE_EQ(portrait.y + portrait.height / 2, box(0).black->y + box(0).black->height / 2);
    EXPECT_LT(portrait.alpha, 0.5);
    h->step(18);
    EXPECT_DOUBLE_EQ(portrait.alpha, 1);
}

// The limit is 1024 x 1024 = 1,048,576 pixels, and a picture of just that many arrives untouched;
// 1025 x 1024 has 1024 more and is reduced. The sides keep their ratio and are rounded: 2048 x
// 1024 gives 345 x 172.5, so 173 rows, and 1025 x 1024 gives 344.7, so 345.
INSTANTIATE_TEST_SUITE_P(Career, CareerPortraitArrivalTest,
                         ::testing::Values(PortraitArrivalCase{"TheLargest", 2048, 2048, 345, 345},
                                           PortraitArrivalCase{"WideAndLow", 2048, 1024, 345, 173},
                                           PortraitArrivalCase{"JustAbovePumpPixels", 1025, 1024, 345, 345},
                                           PortraitArrivalCase{"AtPumpPixels", 1024, 1024, 1024, 1024},
                                           PortraitArrivalCase{"SmallerThanTheBox", 100, 100, 100, 100}),
                         [](const auto& info) { return std::string(info.param.name); });

struct StripPortraitCase {
    const char* name;
    std::uint32_t width;
    std::uint32_t height;
    // Whether the portrait shows, as a band down the whole frame; otherwise the box stays black. Scaled
    // to the box's width, a portrait one pixel wide lands about 118,000 pixels tall on this frame, more
    // than the software renderer stretches, which then copies nothing; four pixels wide, a quarter of that.
    bool band;
};

class CareerStripPortraitTest : public CareerFolderTest,
                                public ::testing::WithParamInterface<StripPortraitCase> {};

// A portrait shaped as a strip is scaled by its box's width alone and reaches far past the screen: its
// frames cost what the screen shows, never a picture of its whole scaled size, and it shows as it did.
TEST_P(CareerStripPortraitTest, CostsWhatTheScreenShows) {
    const StripPortraitCase& c = GetParam();
    addOpponent("a", c.width, c.height);
    addOpponent("b", c.width, c.height);
    openScreen(0, false);
    h->settlePictures();
    // Lets the fade end before anything is measured; a half-transparent portrait would not have
    // the exact colour searched for below.
    h->step(30);
    ASSERT_TRUE(box(0).image->visible);
    // The width alone sets the scale: 345 for one pixel, 86.25 for four, about 0.17 for 2048.
    EXPECT_DOUBLE_EQ(box(0).imageScale, 345.0 / c.width);
    EXPECT_DOUBLE_EQ(box(0).image->scale->x, 345.0 / c.width);

    std::size_t largest = 0;
    {
        qvtest::SdlBlockWatch watch;
        // The selected box and then the other: each at its full size and at 70 %.
        h->step(5);
        pastInputDelay();
        h->tapKey(FeKey::RIGHT);
        h->step(5);
        // Read while the watch still exists; the value is needed after the block has ended.
        largest = watch.largest();
    }
    EXPECT_EQ(screen->selectedLevel, 1);
    const auto frame = h->frame();
    ASSERT_NE(frame, nullptr);
    // The largest single block may hold one frame of the screen at four bytes a pixel. A picture
    // of the strip's whole scaled size would go far beyond that: 345 x 706,560 pixels for the
    // narrowest.
    EXPECT_LE(largest, static_cast<std::size_t>(frame->width) * static_cast<std::size_t>(frame->height) * 4);

    int rowsShowing = 0;
    for (int y = 0; y < frame->height; ++y) {
        bool shows = false;
        // One pixel of the portrait's exact colour, alpha left out, is enough for a row to count,
        // so the search stops there.
        for (int x = 0; x < frame->width && !shows; ++x)
            shows = (frame->getPixel32(x, y) & 0xFFFFFF) == 0xE040A0;
        rowsShowing += shows;
    }
    EXPECT_EQ(rowsShowing, c.band ? frame->height : 0);
}

// The strip one pixel high is scaled down to about 0.17 of a pixel, too thin to leave a row in its
// exact colour, so no band is expected there either.
INSTANTIATE_TEST_SUITE_P(Career, CareerStripPortraitTest,
                         ::testing::Values(StripPortraitCase{"OnePixelWide", 1, 2048, false},
                                           StripPortraitCase{"FourPixelsWide", 4, 2048, true},
                                           StripPortraitCase{"OnePixelHigh", 2048, 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// With an empty folder the screen still opens and writes the one-entry record that freshLocks(0)
// gives.
TEST_F(CareerFolderTest, NoOpponentAtAllGivesAnEmptyRowAndASingleOpenFlag) {
    openScreen(0, false);
    EXPECT_TRUE(screen->boxes.empty());
    EXPECT_EQ(screen->nameText->text, "");
    EXPECT_EQ(onDisk(), Json::parse("[false]"));
    pastInputDelay();
    // Moving and choosing have no box to act on. The step after them would carry out a switch if
    // one had been asked for.
    for (int key : {FeKey::RIGHT, FeKey::ENTER})
        h->tapKey(key);
    h->step();
    EXPECT_EQ(qvtest::current<CampaignLevelSelectState>(), screen);
}

} // namespace
