#include "game/screens/TrainingMontage.h"

#include "engine/core/base/FeG.h"
#include "engine/core/base/FeSave.h"
#include "engine/effects/FeBackdrop.h"
#include "engine/input/FeKey.h"
#include "engine/input/gamepad/FeGamepadInputID.h"
#include "engine/objects/FeSprite.h"
#include "engine/text/FeText.h"
#include "engine/text/FeTypeText.h"
#include "game/screens/CampaignLevelSelectState.h"
#include "game/screens/MainMenuState.h"
#include "platform/files/SharedObject.h"
#include "tests/support/ScreenHarness.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

using feather::FeG;
using feather::FeKey;
using game::TrainingMontage;
using Json = nlohmann::ordered_json;

// The clock steps 10 ms a frame, so the montage's moments fall on known frames.
constexpr int kMontageFrameMs = 10;

class MontageTest : public qvtest::SharedScreenTest {
protected:
    void SetUp() override {
        store = std::make_unique<qvtest::TempDir>("montageRecord");
        platform::SharedObject::setStorageDirectory(store->path().string());
        FeG::save->bind("feather");
        (*FeG::save->data)["campaignLocked"] = Json::parse("[false,true,true,true,true,true,true,true]");
        sounds = h->recordSounds();
    }
    void TearDown() override {
        montage = nullptr;
        sounds = nullptr;
        platform::SharedObject::setStorageDirectory("");
        FeG::save->bind("feather");
        store = nullptr;
    }
    void openMontage(int index, const Json& lines) {
        montage = h->open(std::make_shared<TrainingMontage>(index, Json{{"trainingDialogue", lines}}));
    }
    // Frames of kMontageFrameMs until `seconds` have passed since the montage opened.
    void runFor(int frames) { h->step(frames, kMontageFrameMs); }
    std::string shown() const { return montage->dialogueText ? montage->dialogueText->text : std::string(); }
    std::unique_ptr<qvtest::TempDir> store;
    std::shared_ptr<qvtest::RecordingSoundFrontEnd> sounds;
    std::shared_ptr<TrainingMontage> montage;
};

TEST_F(MontageTest, LinesFollowTheClockAndTheBubbleFitsEachLine) {
    openMontage(2, Json::array({"Hello there", "Second line"}));
    EXPECT_EQ(sounds->count("trainingMusic"), 1);
    // Before the first line the bubble is its plain 300 x 300 at the bubble's spot, empty.
    EXPECT_DOUBLE_EQ(montage->dialogueBg->width, 300);
    EXPECT_DOUBLE_EQ(montage->dialogueBg->x, montage->dialoguePos->x);
    EXPECT_EQ(shown(), "");
    runFor(12);
    EXPECT_EQ(montage->dialogueText->get_finalText(), "Hello there");
    EXPECT_LT(shown().size(), std::string("Hello there").size());
    EXPECT_FALSE(montage->canSkip);
    const double bubbleWidth = montage->dialogueBg->width;
    EXPECT_GT(bubbleWidth, 160);
    EXPECT_NEAR(montage->dialogueBg->x + bubbleWidth / 2, montage->dialoguePos->x, 0.5);
    runFor(20);
    EXPECT_EQ(shown(), "Hello there");
    EXPECT_TRUE(montage->canSkip);
    // The next line comes 4 s after this one began.
    runFor(360);
    EXPECT_EQ(montage->dialogueText->get_finalText(), "Hello there");
    runFor(20);
    EXPECT_EQ(montage->dialogueText->get_finalText(), "Second line");
}

// A story line of nearly a thousand line breaks (the most characters a line shows) measures tens of
// thousands of pixels; its bubble covers the screen from top to bottom, as it reaches past both edges,
// and no more of it is drawn than that.
TEST_F(MontageTest, ABubbleIsNoLargerThanTheScreen) {
    openMontage(2, Json::array({std::string(990, '\n') + "end"}));
    runFor(12);
    const auto& bubble = *montage->dialogueBg;
    // Scaled about the middle of its plain picture.
    const double drawnWidth = bubble.scale->x * bubble.frameWidth;
    const double drawnHeight = bubble.scale->y * bubble.frameHeight;
    const double middleX = bubble.x + bubble.frameWidth / 2.0;
    const double middleY = bubble.y + bubble.frameHeight / 2.0;
    // Far taller than the screen, it is cut to the screen's top and bottom; its width fits the line.
    EXPECT_DOUBLE_EQ(middleY - drawnHeight / 2, 0);
    EXPECT_DOUBLE_EQ(drawnHeight, FeG::height);
    EXPECT_DOUBLE_EQ(middleX, montage->dialoguePos->x);
    EXPECT_GT(drawnWidth, 160);
    EXPECT_LT(drawnWidth, FeG::width);
}

TEST_F(MontageTest, KeysSkipOnlyAFullyTypedLine) {
    openMontage(2, Json::array({"A rather long first line to type", "Two", "Three"}));
    runFor(12);
    h->tapKey(FeKey::SPACE);
    EXPECT_EQ(montage->dialogueText->get_finalText(), "A rather long first line to type");
    runFor(50);
    ASSERT_TRUE(montage->canSkip);
    h->tapKey(FeKey::SPACE);
    EXPECT_EQ(montage->dialogueText->get_finalText(), "Two");
    runFor(10);
    h->tapPad(0, feather::FeGamepadInputID::A);
    EXPECT_EQ(montage->dialogueText->get_finalText(), "Three");
    // The clock starts again with the skipped-to line: no step after 3.9 s, one at 4 s.
    runFor(380);
    EXPECT_EQ(montage->dialogueText->get_finalText(), "Three");
}

TEST_F(MontageTest, AnEmptyStoryLeavesAfterHalfASecondMoreAndUnlocksTheNext) {
    openMontage(2, Json::array());
    EXPECT_EQ(h->framesUntil<game::CampaignLevelSelectState>(80) > 0, true);
    auto next = qvtest::current<game::CampaignLevelSelectState>();
    EXPECT_EQ(next->selectedLevel, 3);
    EXPECT_FALSE(next->isLocked(3));
    EXPECT_EQ(platform::SharedObject::getLocal("feather")->data->at("campaignLocked"),
              Json::parse("[false,true,true,false,true,true,true,true]"));
}

TEST_F(MontageTest, AStoryWithoutAListStillLeadsOn) {
    montage = h->open(std::make_shared<TrainingMontage>(0, Json{{"trainingDialogue", 5}}));
    EXPECT_TRUE(montage->dialogue.empty());
    EXPECT_GT(h->framesUntil<game::CampaignLevelSelectState>(80), 0);
}

TEST_F(MontageTest, TheLastOpponentShowsTheEndPictureThenReturnsToTheTitle) {
    openMontage(7, Json::array({"The end"}));
    EXPECT_TRUE(montage->waitForEndAnimation);
    EXPECT_EQ(montage->pavement, nullptr);
    h->tapKey(FeKey::SPACE);
    h->step(240, 16); // 3.8 s: still the picture
    EXPECT_TRUE(montage->waitForEndAnimation);
    h->step(20, 16);
    EXPECT_FALSE(montage->waitForEndAnimation);
    ASSERT_NE(montage->pavement, nullptr);
    const double x = montage->pavement->x;
    h->step();
    EXPECT_DOUBLE_EQ(montage->pavement->x, x + 16);
    h->step(30, 16);
    h->tapKey(FeKey::SPACE);
    ASSERT_GT(h->framesUntil<game::MainMenuState>(60), 0);
    EXPECT_EQ(qvtest::current<game::MainMenuState>()->gametype, game::MainMenuState::GameType::Campaign);
}

} // namespace
