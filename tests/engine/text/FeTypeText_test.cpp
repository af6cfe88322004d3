#include "engine/core/base/FeG.h"
#include "engine/core/loop/FeState.h"
#include "engine/graphics/FeGraphic.h"
#include "engine/graphics/atlas/FeAtlas.h"
#include "engine/graphics/frames/FeFrame.h"
#include "engine/math/FePoint.h"
#include "engine/objects/FeSprite.h"
#include "engine/text/FeTypeText.h"
#include "platform/drawing/BitmapData.h"
#include "platform/files/FileSystem.h"
#include "platform/text/Font.h"
#include "platform/text/TextField.h"
#include "platform/text/Utf8.h"
#include "tests/support/EngineHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace feather;

namespace {

constexpr double kFrame = 1.0 / 60.0;
// A line of 88 characters that wraps to four lines at 30 points in a field 300 wide.
constexpr const char* kLongLine =
    "The flock rose over the court, and every bird of the yellow side called out for the ball";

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
    static std::shared_ptr<FeTypeText> make(int width, const std::string& text, int size = 20) {
        auto t = std::make_shared<FeTypeText>(0, 0, width, text, size);
        t->setFormat(std::string("Geomanist Ultra"), size, 0xFFFFFFFFu, std::string("center"));
        return t;
    }
    // "line 0" to "line <count - 1>", each ending in a break.
    static std::string numberedLines(int count) {
        std::string story;
        for (int i = 0; i < count; ++i)
            story += "line " + std::to_string(i) + "\n";
        return story;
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

// A story of `length` characters or a little more: `unit` over and over after `first`.
std::string repeatedStory(int length, const std::u32string& first, const std::u32string& unit) {
    std::string out;
    for (char32_t c : first)
        platform::appendUtf8(out, c);
    for (int n = static_cast<int>(first.size()); n < length; n += static_cast<int>(unit.size()))
        for (char32_t c : unit)
            platform::appendUtf8(out, c);
    return out;
}

struct StoryCase {
    const char* name;
    std::string (*story)(int length);
};

void PrintTo(const StoryCase& c, std::ostream* os) {
    *os << c.name;
}

class FeTypeTextStoryTest : public FeTypeTextTest, public ::testing::WithParamInterface<StoryCase> {};

// Finding the breaks of a story costs about as much as laying it out once, whatever its length and
// however many characters a line holds: even where every space is a place the field may break at and
// every line holds the same words, or where the words are accents standing alone, many to a line.
TEST_P(FeTypeTextStoryTest, InsertBreakLinesMeasuresAsMuchAsALayoutOfTheStory) {
    for (const int length : {500, 5000}) {
        SCOPED_TRACE(length);
        const std::string story = GetParam().story(length);
        auto t = make(600, story);
        const std::int64_t before = t->textField->get_measuredCharacters();
        t->insertBreakLines();
        const std::int64_t breaking = t->textField->get_measuredCharacters() - before;
        auto once = make(600, "");
        once->textField->set_text(story);
        once->textField->get_numLines();
        const std::int64_t layout = once->textField->get_measuredCharacters();
        EXPECT_GT(layout, 0);
        EXPECT_LT(breaking, 2 * layout);
    }
}

// A story measured by its caller first (as the montage sizes its bubble) starts typing without being laid
// out again: the breaks are found in that layout, and the final text's picture, which the breaks leave as
// tall as the story, keeps memory for that whole picture behind the pictures of the text typed so far.
TEST_P(FeTypeTextStoryTest, StartingAMeasuredStoryLaysItOutNoMore) {
    const std::string story = GetParam().story(5000);
    auto once = make(600, "");
    once->textField->set_text(story);
    once->textField->get_numLines();
    const std::int64_t layout = once->textField->get_measuredCharacters();

    auto t = make(600, "");
    t->set_text(story);
    t->textField->get_textHeight();
    t->resetText(story);
    const std::int64_t before = t->textField->get_measuredCharacters();
    t->start(0.0, true);
    const std::int64_t starting = t->textField->get_measuredCharacters() - before;
    EXPECT_LT(starting, layout / 4);

    // Typed on to its second line, the text takes a taller picture, with the room behind it.
    t->update(kFrame);
    const double oneLine = t->get_height();
    for (int frame = 0; frame < 1000 && t->get_height() == oneLine; ++frame)
        t->update(kFrame);
    ASSERT_GT(t->get_height(), oneLine);
    auto typed = make(600, "");
    typed->textField->set_text(t->get_finalText());
    const double finalHeight = typed->textField->get_textHeight();
    ASSERT_GT(finalHeight, 0.0);
    ASSERT_NE(t->graphic, nullptr);
    EXPECT_EQ(t->graphic->bitmap->reservedPixels(),
              static_cast<std::size_t>(600) *
                  static_cast<std::size_t>(finalHeight + FeText::VERTICAL_GUTTER));
}

INSTANTIATE_TEST_SUITE_P(
    Stories, FeTypeTextStoryTest,
    ::testing::Values(
        StoryCase{"Words", storyOf},
        StoryCase{"LettersWithAnAccentEach",
                  [](int length) { return repeatedStory(length, U"", U"A\u0301 "); }},
        StoryCase{"AccentsAfterSpaces", [](int length) { return repeatedStory(length, U"A", U"\u0301 "); }},
        StoryCase{"OneLetterWords", [](int length) { return repeatedStory(length, U"", U"a "); }},
        // Runs of spaces and tabs between words: the last space of a run a line ends with
        // becomes the break.
        StoryCase{"SpacesAndTabs",
                  [](int length) { return repeatedStory(length, U"", U"wing  tail\t feather \tbeak "); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(FeTypeTextStoryTest, InsertBreakLinesFindsTheBreaksThatTryingTheWholeTextFinds) {
    for (const std::string prefix : {"", "> "}) {
        SCOPED_TRACE(prefix);
        const std::string story = GetParam().story(700);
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

// What a text shows, read as a caller reads it: its size, its frame's size and the pixels of its frame.
struct Shown {
    double width = 0;
    double height = 0;
    int frameWidth = 0;
    int frameHeight = 0;
    std::vector<std::uint32_t> pixels;
};

Shown shownBy(FeText& t) {
    Shown s;
    s.width = t.get_width();
    s.height = t.get_height();
    s.frameWidth = t.frameWidth;
    s.frameHeight = t.frameHeight;
    const auto painted = t.frame->paint();
    s.pixels.assign(painted->pixels(), painted->pixels() + painted->width * painted->height);
    EXPECT_EQ(painted->width, s.frameWidth);
    EXPECT_EQ(painted->height, s.frameHeight);
    return s;
}

// A text of the typewriter's current text made afresh in the same look: the picture the text sprite
// makes for the text it shows, line for line.
std::shared_ptr<FeText> aFreshText(FeTypeText& t, int width, int size) {
    auto fresh = std::make_shared<FeText>(0, 0, width, t.text, size);
    fresh->setFormat(std::string("Geomanist Ultra"), size, 0xFFFFFFFFu, std::string("center"));
    return fresh;
}

Shown shownByAFreshText(FeTypeText& t, int width, int size) {
    return shownBy(*aFreshText(t, width, size));
}

void expectSame(const Shown& shown, const Shown& expected, const std::string& where) {
    EXPECT_DOUBLE_EQ(shown.width, expected.width) << where;
    EXPECT_DOUBLE_EQ(shown.height, expected.height) << where;
    EXPECT_EQ(shown.frameWidth, expected.frameWidth) << where;
    EXPECT_EQ(shown.frameHeight, expected.frameHeight) << where;
    EXPECT_TRUE(shown.pixels == expected.pixels) << where;
}

// The bitmap of a text's graphic, as a caller reading `graphic->bitmap` sees it.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

Picture pictureOf(FeText& t) {
    t.get_height();
    Picture p;
    if (t.graphic == nullptr || t.graphic->bitmap == nullptr) return p;
    const platform::BitmapData& bitmap = *t.graphic->bitmap;
    p.width = bitmap.width;
    p.height = bitmap.height;
    p.pixels.assign(bitmap.pixels(),
                    bitmap.pixels() + static_cast<std::size_t>(bitmap.width) * bitmap.height);
    return p;
}

void expectSamePicture(const Picture& picture, const Picture& expected, const std::string& where) {
    EXPECT_EQ(picture.width, expected.width) << where;
    EXPECT_EQ(picture.height, expected.height) << where;
    EXPECT_TRUE(picture.pixels == expected.pixels) << where;
}

// While a text is typed its picture is that of the text typed so far: as tall as the text's height and
// the gutter, drawn as a text made with it is drawn, on every frame and once the whole text shows, and
// its graphic's bitmap is the bitmap such a text holds. The memory behind the pictures is made once for
// the whole text rather than again for every line it grows by.
TEST_F(FeTypeTextTest, ATypedTextHasThePictureOfTheTextTypedSoFar) {
    struct Case {
        const char* name;
        int width;
        int size;
        std::string text;
        int frames;
    };
    const std::string longStory =
        std::string(kLongLine) + " " + kLongLine + " " + kLongLine + " " + kLongLine;
    const std::vector<Case> cases{
        {"a line that wraps to four lines", 300, 30, kLongLine, 30},
        {"a long story of many lines", 600, 20, longStory, 160},
        {"a story of many breaks", 400, 20, std::string(60, '\n') + "end", 40},
        {"a field that sizes itself", 0, 20, "Up and over\nthe wall and round the goal", 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto t = make(c.width, c.text, c.size);
        t->start(0.01, true);
        t->update(kFrame);
        t->update(kFrame);
        t->get_height();
        const std::uint32_t* memory = t->graphic->bitmap->pixels();
        int sizes = 0;
        for (int frame = 3; frame <= c.frames; ++frame) {
            const Picture before = pictureOf(*t);
            t->update(kFrame);
            const std::string where = "frame " + std::to_string(frame);
            EXPECT_DOUBLE_EQ(t->get_height(),
                             std::floor(t->textField->get_textHeight() + FeText::VERTICAL_GUTTER))
                << where;
            const auto fresh = aFreshText(*t, c.width, c.size);
            expectSame(shownBy(*t), shownBy(*fresh), where);
            expectSamePicture(pictureOf(*t), pictureOf(*fresh), where);
            EXPECT_EQ(t->graphic->bitmap->pixels(), memory) << where;
            sizes += t->graphic->bitmap->width != before.width || t->graphic->bitmap->height != before.height;
        }
        EXPECT_GE(sizes, 1);
        t->skip();
        t->update(kFrame);
        ASSERT_EQ(t->text, t->get_finalText());
        const auto whole = aFreshText(*t, c.width, c.size);
        expectSame(shownBy(*t), shownBy(*whole), "the whole text");
        expectSamePicture(pictureOf(*t), pictureOf(*whole), "the whole text");
        EXPECT_EQ(t->graphic->bitmap->pixels(), memory);
    }
}

// Erased, a text's picture is that of the text left: each line it loses makes a picture a line shorter,
// in the memory of the one before, holding what a text made of the words left holds.
TEST_F(FeTypeTextTest, AnErasedTextHasThePictureOfTheTextLeft) {
    const std::string story = numberedLines(8) + "end";
    auto t = make(400, story);
    t->start(0.01, true);
    t->skip();
    t->update(kFrame);
    ASSERT_EQ(t->text, t->get_finalText());
    t->get_height();
    const std::uint32_t* memory = t->graphic->bitmap->pixels();
    t->erase(0.01);
    int shorter = 0;
    for (int frame = 1; !t->text.empty(); ++frame) {
        ASSERT_LT(frame, 200);
        const int before = t->graphic->bitmap->height;
        t->update(kFrame);
        const std::string where = "frame " + std::to_string(frame) + ", \"" + t->text + "\"";
        expectSamePicture(pictureOf(*t), pictureOf(*aFreshText(*t, 400, 20)), where);
        EXPECT_EQ(t->graphic->bitmap->pixels(), memory) << where;
        shorter += t->graphic->bitmap->height < before;
    }
    EXPECT_GE(shorter, 7);
}

// A line of 88 characters: after ten of them the text is one line high, where the whole line is four.
TEST_F(FeTypeTextTest, TenCharactersOfALongLineAreOneLineHigh) {
    const std::string line = kLongLine;
    ASSERT_EQ(line.size(), 88u);
    auto t = make(300, line, 30);
    t->start(0.01, true);
    for (int frame = 0; frame < 10; ++frame)
        t->update(kFrame);
    ASSERT_EQ(t->get_length(), 10);
    ASSERT_EQ(t->textField->get_numLines(), 1);
    const double oneLine = std::floor(t->textField->get_textHeight() + FeText::VERTICAL_GUTTER);
    EXPECT_DOUBLE_EQ(t->get_height(), oneLine);
    EXPECT_EQ(t->frameHeight, static_cast<int>(oneLine));
    t->skip();
    t->update(kFrame);
    EXPECT_EQ(t->textField->get_numLines(), 4);
    EXPECT_GT(t->get_height(), 3 * oneLine);
}

// Half way through a story, its picture read through `pixels` and stamped on an atlas is the picture of
// the text typed so far; typed on, the text makes its picture again.
TEST_F(FeTypeTextTest, PixelsAndAnAtlasTakeThePictureOfTheTextTypedSoFar) {
    const std::string story = numberedLines(40);
    auto t = make(400, story);
    t->start(0.01, true);
    for (int frame = 0; frame < 100; ++frame)
        t->update(kFrame);
    ASSERT_LT(t->get_length(), static_cast<int>(story.size()) / 2);
    const Shown typed = shownBy(*t);
    const auto pixels = t->get_pixels();
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels->width, typed.frameWidth);
    EXPECT_EQ(pixels->height, typed.frameHeight);
    EXPECT_TRUE(std::equal(typed.pixels.begin(), typed.pixels.end(), pixels->pixels()));
    expectSame(shownBy(*t), typed, "after reading the pixels");

    FePoint most(4096, 4096);
    auto atlas = std::make_shared<FeAtlas>("texts", false, 1, false, nullptr, &most);
    ASSERT_TRUE(t->stampOnAtlas(*atlas));
    EXPECT_EQ(t->graphic->bitmap, atlas->get_bitmapData());
    expectSame(shownBy(*t), typed, "drawn from the atlas");

    for (int frame = 0; frame < 30; ++frame)
        t->update(kFrame);
    expectSame(shownBy(*t), shownByAFreshText(*t, 400, 20), "typed on");
    atlas->destroy();
}

// What is stamped onto a text while it is typed shows until the text is drawn again, and is gone from
// the picture it makes next, far from the lines the typing changes as well as among them.
TEST_F(FeTypeTextTest, AStampOnATypedTextIsGoneOnceTheTextIsDrawnAgain) {
    const std::string story = numberedLines(40);
    auto t = make(400, story);
    t->start(0.01, true);
    for (int frame = 0; frame < 60; ++frame)
        t->update(kFrame);
    t->get_height();
    auto brush = std::make_shared<FeSprite>();
    brush->makeGraphic(40, 40, 0xFFFF0000u);
    const int edge = t->frameHeight;
    t->stamp(*brush, 100, 0);
    t->stamp(*brush, 100, edge - 20);
    const auto stamped = t->frame->paint();
    EXPECT_EQ(stamped->getPixel32(120, 20), 0xFFFF0000u);
    EXPECT_EQ(stamped->getPixel32(120, edge - 5), 0xFFFF0000u);
    for (int frame = 0; frame < 20; ++frame)
        t->update(kFrame);
    ASSERT_GT(t->get_height(), edge + 20);
    expectSame(shownBy(*t), shownByAFreshText(*t, 400, 20), "typed on");
}

// A story of ten thousand line breaks, placed as the montage places it with a screenful of it in view:
// on every frame its picture is as tall as the breaks typed so far, and the whole story's picture is cut
// at the largest a picture may be. The memory behind them is made once, and none of them is sent to the
// renderer whole, since nothing shows in them.
TEST_F(FeTypeTextTest, AStoryOfManyBreaksHasThePictureOfTheBreaksTypedSoFar) {
    constexpr int kWidth = 400;
    auto t = make(kWidth, std::string(10000, '\n') + "end");
    t->set_y(-1000);
    FeG::get_state()->add(t);
    t->start(0.01, true);
    harness->step(3);
    const std::uint32_t* memory = t->graphic->bitmap->pixels();
    const std::uint64_t uploaded = platform::BitmapData::uploadedPixels();
    for (int frame = 0; frame < 30; ++frame) {
        harness->step();
        const int typed = static_cast<int>(t->textField->get_textHeight() + FeText::VERTICAL_GUTTER);
        EXPECT_EQ(t->frameHeight, typed) << "frame " << frame;
        EXPECT_EQ(t->graphic->bitmap->height, typed) << "frame " << frame;
        EXPECT_EQ(t->graphic->bitmap->width, kWidth) << "frame " << frame;
        EXPECT_EQ(t->graphic->bitmap->pixels(), memory) << "frame " << frame;
    }
    EXPECT_EQ(t->text, std::string(t->get_length(), '\n'));
    EXPECT_GE(t->get_length(), 30);
    EXPECT_DOUBLE_EQ(t->get_height(), t->frameHeight);
    t->skip();
    harness->step();
    const int side = FeText::maxPictureSide();
    EXPECT_DOUBLE_EQ(t->get_height(), side);
    EXPECT_EQ(t->frameHeight, side);
    EXPECT_EQ(t->frameWidth, kWidth);
    EXPECT_EQ(t->graphic->bitmap->height, side);
    EXPECT_EQ(t->graphic->bitmap->pixels(), memory);
    EXPECT_LE(platform::BitmapData::uploadedPixels() - uploaded, static_cast<std::uint64_t>(kWidth) * side);
}

// Typing a letter changes a line of the picture: while the picture keeps its size only the rows around
// the letter are drawn and sent to the renderer, however many lines the story has; a letter that begins a
// line makes a picture a line taller, sent whole, as tall as the text typed so far and never the story.
// The picture is the one a whole redraw makes.
TEST_F(FeTypeTextTest, ATypedLetterUploadsItsLinesNotThePicture) {
    const std::string story = numberedLines(60);
    auto t = make(400, story);
    FeG::get_state()->add(t);
    t->start(0.01, true);
    harness->step(20);
    ASSERT_NE(t->graphic, nullptr);
    const auto& firstLine = t->textField->lines().front();
    const double lineHeight = firstLine.ascent + firstLine.descent + firstLine.leading;
    const std::string before = t->text;
    // The bitmap last sent to the renderer: a picture made since is sent whole once.
    std::uint64_t sentBitmap = 0;
    int sentWhole = 0;
    for (int frame = 0; frame < 20; ++frame) {
        const std::uint64_t uploaded = platform::BitmapData::uploadedPixels();
        harness->step();
        const platform::BitmapData& picture = *t->graphic->bitmap;
        const std::uint64_t sent = platform::BitmapData::uploadedPixels() - uploaded;
        if (sent == 0) continue;
        if (picture.serial() == sentBitmap) {
            EXPECT_LE(sent, 6 * lineHeight * picture.width)
                << "frame " << frame << " of a picture of " << picture.width * picture.height << " pixels";
        } else {
            ++sentWhole;
            EXPECT_LE(sent, static_cast<std::uint64_t>(picture.width) * picture.height) << "frame " << frame;
            sentBitmap = picture.serial();
        }
    }
    EXPECT_GT(t->text.size(), before.size() + 10);
    EXPECT_GE(sentWhole, 2);
    const auto picture = t->graphic;
    const std::size_t whole = static_cast<std::size_t>(picture->bitmap->width) * picture->bitmap->height;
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
