#include "engine/core/base/FeG.h"
#include "engine/core/loop/FeState.h"
#include "engine/graphics/FeGraphic.h"
#include "engine/text/FeTypeText.h"
#include "platform/drawing/BitmapData.h"
#include "platform/files/FileSystem.h"
#include "platform/text/Font.h"
#include "platform/text/TextField.h"
#include "tests/support/EngineHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace feather;

namespace {

constexpr double kFrame = 1.0 / 60.0;

class FeTypeTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        harness = qvtest::EngineHarness::bootEngine([] { return std::make_shared<FeState>(); });
        const std::string bin = platform::FileSystem::executableDirectory();
        ASSERT_TRUE(platform::Font::registerFont("Geomanist Ultra",
                                                 bin + "builtin/assets/fonts/Geomanist-Ultra.otf"));
    }
    void TearDown() override {
        harness.reset();
        platform::Font::reset();
    }
    static std::shared_ptr<FeTypeText> make(int width, const std::string& text) {
        auto t = std::make_shared<FeTypeText>(0, 0, width, text, 20);
        t->setFormat(std::string("Geomanist Ultra"), 20, 0xFFFFFFFFu, std::string("center"));
        return t;
    }
    // The frames (counted from 1) on which the shown text changed.
    static std::vector<int> changes(FeTypeText& t, int frames) {
        std::vector<int> at;
        for (int f = 1; f <= frames; ++f) {
            const std::string before = t.text;
            t.update(kFrame);
            if (t.text != before) at.push_back(f);
        }
        return at;
    }
    std::unique_ptr<qvtest::EngineHarness> harness;
};

TEST_F(FeTypeTextTest, ShortDelayTypesOneCharacterPerFrame) {
    auto t = make(0, "Hello");
    int completed = 0;
    t->start(0.01, true, false, std::nullopt, [&] { ++completed; });
    EXPECT_EQ(changes(*t, 5), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(t->text, "Hello");
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(t->get_typing());
    EXPECT_TRUE(changes(*t, 3).empty());
}

TEST_F(FeTypeTextTest, DefaultDelayShowsACharacterEveryThirdOrFourthFrame) {
    auto t = make(0, "abcdefghij");
    t->start(std::nullopt, true);
    const auto at = changes(*t, 40);
    ASSERT_GE(at.size(), 9u);
    for (std::size_t i = 1; i < at.size(); ++i) {
        const int gap = at[i] - at[i - 1];
        EXPECT_TRUE(gap == 3 || gap == 4) << "gap " << gap << " before change " << i;
    }
}

TEST_F(FeTypeTextTest, SkipShowsEverythingAndCompletesOnTheNextUpdate) {
    auto t = make(0, "A long line to type");
    int completed = 0;
    t->start(0.05, true, false, std::nullopt, [&] { ++completed; });
    t->update(kFrame);
    t->skip();
    EXPECT_EQ(completed, 0);
    t->update(kFrame);
    EXPECT_EQ(t->text, "A long line to type");
    EXPECT_EQ(completed, 1);
}

TEST_F(FeTypeTextTest, SkipWhileWaitingEmptiesWithoutErasingOrCallbacks) {
    auto t = make(0, "Hi");
    int calls = 0;
    t->completeCallback = nullptr;
    t->start(0.0, true, true);
    t->eraseCallback = [&] { ++calls; };
    changes(*t, 2);
    ASSERT_TRUE(t->get_waiting());
    t->skip();
    t->update(kFrame);
    EXPECT_EQ(t->text, "");
    EXPECT_FALSE(t->get_waiting());
    EXPECT_FALSE(t->get_erasing());
    EXPECT_EQ(calls, 0);
}

TEST_F(FeTypeTextTest, AutoEraseWaitsItsTimeAndPauseHoldsTheCountdown) {
    auto t = make(0, "Yo");
    int erased = 0;
    t->eraseCallback = [&] { ++erased; };
    t->start(0.0, true, true);
    changes(*t, 2);
    ASSERT_TRUE(t->get_waiting());
    t->paused = true;
    changes(*t, 120);
    EXPECT_TRUE(t->get_waiting());
    t->paused = false;
    changes(*t, 59);
    EXPECT_TRUE(t->get_waiting());
    changes(*t, 2);
    EXPECT_TRUE(t->get_erasing());
    changes(*t, 10);
    EXPECT_EQ(t->text, "");
    EXPECT_EQ(erased, 1);
}

TEST_F(FeTypeTextTest, PrefixStaysWhileErasing) {
    auto t = make(0, "ab");
    t->prefix = "> ";
    t->erase(0.0, true);
    t->update(kFrame);
    EXPECT_EQ(t->text, "> a");
    t->update(kFrame);
    EXPECT_EQ(t->text, "> ");
    EXPECT_FALSE(t->get_erasing());
}

TEST_F(FeTypeTextTest, ErasingASkippedTextEndsInsteadOfRunningBelowZero) {
    auto t = make(0, "abc");
    int erased = 0;
    t->erase(0.0, true, std::nullopt, [&] { ++erased; });
    t->skip();
    changes(*t, 3);
    EXPECT_EQ(t->text, "");
    EXPECT_EQ(t->get_length(), 0);
    EXPECT_EQ(erased, 1);
}

TEST_F(FeTypeTextTest, CursorBlinksInTheSecondHalfOfEachCycleAndNotBeforeABreak) {
    auto t = make(0, "ab");
    t->showCursor = true;
    std::vector<bool> shown;
    for (int f = 0; f < 60; ++f) {
        t->update(kFrame);
        shown.push_back(!t->text.empty() && t->text.back() == '|');
    }
    EXPECT_FALSE(shown[13]); // 0.233 s
    EXPECT_TRUE(shown[15]);  // 0.267 s
    EXPECT_TRUE(shown[28]);  // 0.483 s
    EXPECT_FALSE(shown[31]); // a new cycle began
    auto broken = make(0, "\nx");
    broken->showCursor = true;
    for (int f = 0; f < 20; ++f)
        broken->update(kFrame);
    EXPECT_EQ(broken->text, "");
}

TEST_F(FeTypeTextTest, TypingVariationIsClampedToTheWholeDelay) {
    auto t = make(0, "abcdefghijklmnop");
    t->setTypingVariation(2);
    t->start(0.1, true);
    const auto at = changes(*t, 200);
    ASSERT_FALSE(at.empty());
    for (std::size_t i = 1; i < at.size(); ++i) {
        const int gap = at[i] - at[i - 1];
        EXPECT_GE(gap, 3);  // at least delay / 2
        EXPECT_LE(gap, 10); // at most delay * 1.5
    }
}

TEST_F(FeTypeTextTest, InsertBreakLinesChangesOnlySpacesThatKeepTheLineCount) {
    const std::string story = "The flock rose over the court and every bird called out for the ball";
    auto t = make(200, story);
    t->text = "";
    t->textField->set_text(story);
    const int lines = t->textField->get_numLines();
    ASSERT_GT(lines, 1);
    t->insertBreakLines();
    const std::string fixed = t->get_finalText();
    ASSERT_EQ(fixed.size(), story.size());
    int breaks = 0;
    for (std::size_t i = 0; i < story.size(); ++i) {
        if (fixed[i] != story[i]) {
            EXPECT_EQ(story[i], ' ');
            EXPECT_EQ(fixed[i], '\n');
            ++breaks;
        }
    }
    EXPECT_GE(breaks, 1);
    t->textField->set_text(fixed);
    EXPECT_EQ(t->textField->get_numLines(), lines);
    // A space within a line that fits stays a space.
    EXPECT_NE(t->textField->getLineText(0).find(' '), std::string::npos);
    EXPECT_EQ(t->text, "");
}

TEST_F(FeTypeTextTest, InsertBreakLinesLeavesASelfSizingTextAlone) {
    auto t = make(0, "one two three");
    t->insertBreakLines();
    EXPECT_EQ(t->get_finalText(), "one two three");
}

// Words of 2 to 9 letters, the same for every run.
std::string storyOf(int length) {
    std::string out;
    std::uint32_t state = 777u;
    while (static_cast<int>(out.size()) < length) {
        state = state * 1664525u + 1013904223u;
        if (!out.empty()) out += ' ';
        out += std::string(2 + (state >> 8) % 8, static_cast<char>('a' + (state >> 16) % 26));
    }
    return out;
}

// The breaks as trying every space on the whole text in a field of the same look finds them.
std::string breaksTriedOnTheWholeText(platform::TextField& like, const std::string& prefix,
                                      std::string story) {
    platform::TextField field;
    field.set_defaultTextFormat(like.get_defaultTextFormat());
    field.set_wordWrap(true);
    field.set_width(like.get_width());
    for (std::size_t last = story.size(); last > 0;) {
        const std::size_t space = story.find_last_of(' ', last - 1);
        if (space == std::string::npos || space == 0) break;
        last = space;
        field.set_text(prefix + story);
        const int before = field.get_numLines();
        std::string candidate = story;
        candidate[space] = '\n';
        field.set_text(prefix + candidate);
        if (field.get_numLines() == before) story = candidate;
    }
    return story;
}

TEST_F(FeTypeTextTest, InsertBreakLinesFindsTheBreaksThatTryingTheWholeTextFinds) {
    for (const std::string prefix : {"", "> "}) {
        SCOPED_TRACE(prefix);
        const std::string story = storyOf(700);
        auto t = make(260, story);
        t->prefix = prefix;
        const std::string expected = breaksTriedOnTheWholeText(*t->textField, prefix, story);
        ASSERT_NE(expected, story);
        t->text = "shown";
        t->insertBreakLines();
        EXPECT_EQ(t->get_finalText(), expected);
        EXPECT_EQ(t->text, "shown");
        EXPECT_EQ(t->textField->get_text(), "shown");
    }
}

// Trying the spaces of a story costs about as much per character whatever its length.
TEST_F(FeTypeTextTest, InsertBreakLinesMeasuresInProportionToTheStory) {
    auto measuredPerCharacter = [](int length) {
        auto t = make(600, storyOf(length));
        const std::int64_t before = t->textField->get_measuredCharacters();
        t->insertBreakLines();
        return static_cast<double>(t->textField->get_measuredCharacters() - before) / length;
    };
    const double shortStory = measuredPerCharacter(500);
    const double longStory = measuredPerCharacter(5000);
    EXPECT_GT(shortStory, 0.0);
    EXPECT_LT(longStory, 1.5 * shortStory);
}

// A story of many lines grows by a line on every frame it types a break: its picture is made once, for
// the whole story, rather than made and uploaded again for every line.
TEST_F(FeTypeTextTest, AStoryOfManyLinesIsTypedIntoOnePicture) {
    auto t = make(400, std::string(60, '\n') + "end");
    t->start(0.01, true);
    t->update(kFrame);
    t->get_height();
    const auto picture = t->graphic;
    ASSERT_NE(picture, nullptr);
    for (int frame = 0; frame < 30; ++frame) {
        t->update(kFrame);
        t->get_height();
        EXPECT_EQ(t->graphic, picture) << "frame " << frame;
    }
    t->skip();
    t->update(kFrame);
    EXPECT_EQ(t->text, std::string(60, '\n') + "end");
    t->get_height();
    EXPECT_EQ(t->graphic, picture) << "the whole story fits the first picture";
    // The text measures the whole story; its picture holds no more than the rows the view can show, with
    // a margin of a quarter of the view on either side.
    EXPECT_DOUBLE_EQ(t->get_height(), t->textField->get_textHeight() + FeText::VERTICAL_GUTTER);
    EXPECT_LE(t->graphic->bitmap->height, FeG::height * 3 / 2);
}

// A story of ten thousand line breaks, placed as the montage places it with a screenful of it in view:
// what is made and sent to the renderer is bounded by the view, on the first frame and after, while
// the text still measures its whole picture.
TEST_F(FeTypeTextTest, AStoryOfManyBreaksMakesAPictureOfWhatCanShow) {
    constexpr int kWidth = 400;
    auto t = make(kWidth, std::string(10000, '\n') + "end");
    t->set_y(-1000);
    FeG::get_state()->add(t);
    t->start(0.01, true);
    const std::uint64_t uploaded = platform::BitmapData::uploadedPixels();
    harness->step(30);
    EXPECT_EQ(t->text, std::string(t->get_length(), '\n'));
    EXPECT_GE(t->get_length(), 20);
    ASSERT_NE(t->graphic, nullptr);
    const std::uint64_t view = static_cast<std::uint64_t>(kWidth) * FeG::height;
    EXPECT_LE(static_cast<std::uint64_t>(t->graphic->bitmap->width) * t->graphic->bitmap->height, view);
    EXPECT_LE(platform::BitmapData::uploadedPixels() - uploaded, view);
    EXPECT_DOUBLE_EQ(t->get_height(), FeText::maxPictureSide());
}

// Typing a letter changes a line of the picture: only the rows around it are drawn and sent to the
// renderer, however many lines the story has, and the picture is the one a whole redraw makes.
TEST_F(FeTypeTextTest, ATypedLetterUploadsItsLinesNotThePicture) {
    std::string story;
    for (int i = 0; i < 60; ++i)
        story += "line " + std::to_string(i) + "\n";
    auto t = make(400, story);
    FeG::get_state()->add(t);
    t->start(0.01, true);
    harness->step(20);
    const auto picture = t->graphic;
    ASSERT_NE(picture, nullptr);
    const std::uint64_t whole = static_cast<std::uint64_t>(picture->bitmap->width) * picture->bitmap->height;
    const auto& firstLine = t->textField->lines().front();
    const double lineHeight = firstLine.ascent + firstLine.descent + firstLine.leading;
    const std::string before = t->text;
    for (int frame = 0; frame < 20; ++frame) {
        const std::uint64_t uploaded = platform::BitmapData::uploadedPixels();
        harness->step();
        EXPECT_LE(platform::BitmapData::uploadedPixels() - uploaded, 6 * lineHeight * picture->bitmap->width)
            << "frame " << frame << " of a picture of " << whole << " pixels";
    }
    EXPECT_GT(t->text.size(), before.size() + 10);
    EXPECT_EQ(t->graphic, picture);
    const std::vector<std::uint32_t> typed(picture->bitmap->pixels(), picture->bitmap->pixels() + whole);
    t->drawFrame(true);
    t->get_height();
    ASSERT_EQ(t->graphic, picture);
    EXPECT_TRUE(std::equal(typed.begin(), typed.end(), picture->bitmap->pixels()));
}

TEST_F(FeTypeTextTest, ResetTextStopsEverything) {
    auto t = make(0, "abc");
    t->start(0.0, true);
    t->update(kFrame);
    t->resetText("xyz");
    EXPECT_EQ(t->text, "");
    EXPECT_EQ(t->get_finalText(), "xyz");
    EXPECT_FALSE(t->get_typing());
    EXPECT_TRUE(changes(*t, 3).empty());
}

} // namespace
