/*
 * Checks the text object from its setters to the pixels it shows: size, wrapping, borders, format
 * ranges, atlas stamping, and the limits and shortcuts for long texts. Setters mark the picture as
 * out of date, and reading the size or drawing rebuilds it once. So the tests change something,
 * force the rebuild with get_width or get_height, and then look at the bitmap, the text field or
 * the rebuild counter. Many of the later tests compare a cheaper path, such as a partial redraw or
 * a reused picture, pixel by pixel with a whole drawing of the same text.
 */
#include "engine/core/base/FeG.h"
#include "engine/core/loop/FeState.h"
#include "engine/graphics/FeGraphic.h"
#include "engine/graphics/atlas/FeAtlas.h"
#include "engine/graphics/frames/FeFrame.h"
#include "engine/math/FePoint.h"
#include "engine/text/FeText.h"
#include "engine/text/FeTextAlign.h"
#include "platform/drawing/BitmapData.h"
#include "platform/files/FileSystem.h"
#include "platform/process/Trace.h"
#include "platform/text/Font.h"
#include "platform/text/TextField.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/EngineHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <source_location>
#include <string>
#include <vector>

using namespace feather;

namespace {

// The engine alone, with the engine's default font and one game font registered by name.
class FeTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        harness = qvtest::EngineHarness::bootEngine([] { return std::make_shared<FeState>(); });
        const std::string bin = platform::FileSystem::executableDirectory();
        // Registered names are what setFormat and the default font look up later, so both fonts
        // must be in place before a test makes its first text.
        ASSERT_TRUE(platform::Font::registerFont("Nokia Cellphone FC Small",
                                                 bin + "builtin/feather/fonts/nokiafc22.ttf"));
        ASSERT_TRUE(platform::Font::registerFont("Geomanist Ultra",
                                                 bin + "builtin/assets/fonts/Geomanist-Ultra.otf"));
    }
    void TearDown() override {
        // The engine is taken down before the fonts are dropped, so it cannot still be using them.
        // The reset also keeps this test's fonts from reaching the next one.
        harness.reset();
        platform::Font::reset();
    }
    // Makes an opaque white text in the registered game font. The format is set after
    // construction, so a rebuild may still be pending on return; tests that count rebuilds or
    // check the flag first read the width to settle it.
    static std::shared_ptr<FeText> make(double fieldWidth, const std::string& text, int size = 16) {
        auto t = std::make_shared<FeText>(0, 0, fieldWidth, text, size);
        t->setFormat(std::string("Geomanist Ultra"), size, 0xFFFFFFFFu);
        return t;
    }
    // Opaque-ish pixels of the text's bitmap.
    static int inkOf(const std::shared_ptr<FeText>& t) {
        // Reading the width forces a pending rebuild. Without it the bitmap could still show the
        // text as it was before the last setter.
        t->get_width();
        const auto& bmp = t->graphic->bitmap;
        int ink = 0;
        for (int y = 0; y < bmp->height; ++y)
            for (int x = 0; x < bmp->width; ++x)
                ink += (bmp->getPixel32(x, y) >> 24) > 128;
        return ink;
    }
    std::unique_ptr<qvtest::EngineHarness> harness;
};

TEST_F(FeTextTest, StartsWithOneSpaceOneLineHigh) {
    auto t = std::make_shared<FeText>();
    EXPECT_EQ(t->text, "");
    // The field holds a space while the text itself is empty, which gives the new object the
    // height of one line instead of none.
    EXPECT_EQ(t->textField->get_text(), " ");
    ASSERT_TRUE(t->graphic);
    EXPECT_EQ(t->graphic->bitmap->width, static_cast<int>(t->textField->get_width()));
    EXPECT_EQ(t->graphic->bitmap->height,
              static_cast<int>(t->textField->get_textHeight() + FeText::VERTICAL_GUTTER));
    EXPECT_EQ(t->get_font(), "Nokia Cellphone FC Small");
    EXPECT_EQ(t->get_alignment(), "left");
    EXPECT_FALSE(t->get_bold());
    EXPECT_EQ(t->allowCollisions, 0);
    EXPECT_FALSE(t->moves);
}

TEST_F(FeTextTest, SeveralSettersInOneFrameCostOneRebuild) {
    auto t = make(0, "12");
    t->get_width();
    // The counter is read after the first rebuild, so what follows measures the five setters
    // alone.
    const int before = t->get_regenCount();
    t->set_text("3");
    t->set_size(20);
    t->set_color(0xFFFF0000u);
    t->set_alignment("right");
    t->set_bold(true);
    EXPECT_TRUE(t->get_regen());
    EXPECT_EQ(t->get_regenCount(), before);
    // Drawing does the one rebuild, and the height read after it finds nothing left to do. That is
    // why the counter rises by 1 and not by 2.
    t->draw();
    t->get_height();
    EXPECT_EQ(t->get_regenCount(), before + 1);
    EXPECT_FALSE(t->get_regen());
}

TEST_F(FeTextTest, StampOnAtlasRebuildsAPendingChangeAndDrawsFromTheAtlas) {
    auto t = make(0, "12");
    // Leaves a change pending on purpose. Stamping has to rebuild first, or the atlas would
    // receive the old "12".
    t->set_text("345");
    const int before = t->get_regenCount();
    auto atlas = std::make_shared<FeAtlas>("texts");
    ASSERT_TRUE(t->stampOnAtlas(*atlas));
    EXPECT_EQ(t->get_regenCount(), before + 1);
    EXPECT_FALSE(t->get_regen());
    EXPECT_EQ(t->frameWidth, t->frame->sourceSize->x);
    EXPECT_EQ(t->graphic->bitmap, atlas->get_bitmapData());
    atlas->destroy();
}

TEST_F(FeTextTest, SettingTheSameTextAgainRebuildsNothing) {
    auto t = make(0, "same");
    t->get_width();
    t->set_text("same");
    // An equal text does not raise the flag, so code that sets the same score in each frame causes
    // no redraw.
    EXPECT_FALSE(t->get_regen());
}

TEST_F(FeTextTest, ReadingTheSizeAfterAChangeGivesTheNewSize) {
    auto t = make(0, "1");
    const double narrow = t->get_width();
    t->set_text("1000000");
    const double wide = t->get_width();
    EXPECT_GT(wide, narrow);
    // The object's width is taken from the field after the rebuild, so both agree once the size
    // has been read.
    EXPECT_DOUBLE_EQ(wide, t->textField->get_width());
    const double oneLine = t->get_height();
    t->set_size(32);
    EXPECT_GT(t->get_height(), oneLine);
}

TEST_F(FeTextTest, EmptiedTextKeepsItsHeightAndIsLeftBlank) {
    auto t = make(0, "Score");
    const double h = t->get_height();
    ASSERT_GT(inkOf(t), 0);
    t->set_text("");
    // An empty text keeps the earlier height instead of collapsing, but its old glyphs must be
    // wiped from the picture. Height and ink are therefore checked separately.
    EXPECT_DOUBLE_EQ(t->get_height(), h);
    EXPECT_EQ(t->graphic->bitmap->height, static_cast<int>(h));
    EXPECT_EQ(inkOf(t), 0);
    t->set_text("Back");
    EXPECT_GT(inkOf(t), 0);
}

TEST_F(FeTextTest, PositiveFieldWidthWrapsAndFixesTheWidth) {
    auto t = make(120, "a few words that cannot fit on one line of this field");
    EXPECT_TRUE(t->get_wordWrap());
    EXPECT_FALSE(t->get_autoSize());
    EXPECT_DOUBLE_EQ(t->get_fieldWidth(), 120);
    EXPECT_DOUBLE_EQ(t->get_width(), 120);
    EXPECT_GT(t->textField->get_numLines(), 2);
    // A width of 0 switches back to automatic size, which also ends wrapping: the same words now
    // stand on one line.
    t->set_fieldWidth(0);
    EXPECT_TRUE(t->get_autoSize());
    EXPECT_FALSE(t->textField->get_wordWrap());
    EXPECT_EQ(t->textField->get_numLines(), 1);
}

TEST_F(FeTextTest, ColourAlphaIsKeptForReadingButTheGlyphsAreOpaque) {
    auto t = make(0, "W", 32);
    t->set_color(0x80FF0000u);
    EXPECT_EQ(t->color, 0x80FF0000u);
    t->get_width();
    const auto& bmp = t->graphic->bitmap;
    // Looks for the most opaque pixel. Glyph edges are partly transparent, so the inside of the
    // letter shows the true colour. With a text colour of 0x80FF0000 it must still be fully opaque
    // red.
    std::uint32_t strongest = 0;
    for (int y = 0; y < bmp->height; ++y)
        for (int x = 0; x < bmp->width; ++x)
            if ((bmp->getPixel32(x, y) >> 24) > (strongest >> 24)) strongest = bmp->getPixel32(x, y);
    EXPECT_EQ(strongest, 0xFFFF0000u);
}

TEST_F(FeTextTest, SetFormatWithNothingGivesTheDefaultLook) {
    auto t = make(0, "x");
    t->set_alignment("center");
    t->setFormat();
    EXPECT_EQ(t->get_font(), "Nokia Cellphone FC Small");
    EXPECT_EQ(t->get_size(), 8);
    EXPECT_EQ(t->get_defaultFormat()->color, 0xFFFFFFu);
    EXPECT_EQ(t->borderStyle, FeTextBorderStyle::NONE);
    // Called without arguments, setFormat resets font, size, colour and border, but an omitted
    // alignment leaves the present one alone.
    EXPECT_EQ(t->get_alignment(), "center");
}

TEST_F(FeTextTest, SystemFontAndEmbeddedFlag) {
    auto t = make(0, "x");
    // Without a font name the final false is ignored: the font stays and the field remains on
    // embedded fonts. With a name, as in the next call, the same false switches embedding off.
    t->setFormat(std::nullopt, 8, 0xFFFFFFFFu, std::nullopt, std::nullopt, 0, false);
    EXPECT_EQ(t->get_font(), "Geomanist Ultra");
    EXPECT_TRUE(t->textField->embedFonts);
    t->setFormat(std::string("Geomanist Ultra"), 8, 0xFFFFFFFFu, std::nullopt, std::nullopt, 0, false);
    EXPECT_FALSE(t->textField->embedFonts);
    EXPECT_EQ(t->get_systemFont(), "Geomanist Ultra");
    // The field's flag was false before the two getters and is true after them, so they are not
    // plain reads and the order of these lines matters.
    EXPECT_TRUE(t->get_embedded());
    EXPECT_TRUE(t->textField->embedFonts);
}

TEST_F(FeTextTest, BorderQualityIsClampedAndBorderSettersFlagOnlyWithAStyle) {
    auto t = make(0, "x");
    // Settles the first rebuild, so that a raised flag further down can only come from the border
    // setters.
    t->get_width();
    // The quality is held within 0 to 1, and the setter returns the value it stored: 5 gives 1 and
    // -1 gives 0.
    EXPECT_DOUBLE_EQ(t->set_borderQuality(5), 1);
    EXPECT_DOUBLE_EQ(t->set_borderQuality(-1), 0);
    EXPECT_DOUBLE_EQ(t->borderQuality, 0);
    t->set_borderSize(3);
    t->set_borderColor(0xFF000000u);
    EXPECT_FALSE(t->get_regen()); // no style: nothing to redraw
    t->set_borderStyle(FeTextBorderStyle::OUTLINE);
    EXPECT_TRUE(t->get_regen());
}

TEST_F(FeTextTest, OutlineDrawsBorderColourAroundTheGlyphs) {
    auto plain = make(0, "I", 32);
    auto outlined = make(0, "I", 32);
    outlined->setBorderStyle(FeTextBorderStyle::OUTLINE, 0xFF0000FFu, 2);
    EXPECT_GT(inkOf(outlined), inkOf(plain));
    const auto& bmp = outlined->graphic->bitmap;
    int blue = 0;
    // Counts pixels of exactly the opaque border colour. Blended edges do not match, so a positive
    // count means there are solid border pixels beside the glyph.
    for (int y = 0; y < bmp->height; ++y)
        for (int x = 0; x < bmp->width; ++x)
            blue += bmp->getPixel32(x, y) == 0xFF0000FFu;
    EXPECT_GT(blue, 0);
}

TEST_F(FeTextTest, TranslucentBorderGoesThroughItsOwnBuffer) {
    auto t = make(0, "I", 32);
    // The shadow's alpha is 0x80, that is 128, and the check accepts 101 to 139. Two layers of 128
    // blended over each other would give about 192, so the pixels found come from a border whose
    // copies did not add up.
    t->setBorderStyle(FeTextBorderStyle::SHADOW, 0x800000FFu, 3);
    t->get_width();
    const auto& bmp = t->graphic->bitmap;
    int halfBlue = 0;
    for (int y = 0; y < bmp->height; ++y)
        for (int x = 0; x < bmp->width; ++x) {
            const std::uint32_t p = bmp->getPixel32(x, y);
            halfBlue += (p & 0xFFFFFFu) == 0x0000FFu && (p >> 24) > 100 && (p >> 24) < 140;
        }
    EXPECT_GT(halfBlue, 0);
}

// Shows whether the text keeps a second picture for a translucent border.
class BorderBufferText : public FeText {
public:
    using FeText::FeText;
    // The buffer is a member of the base class that outside code cannot reach, hence the subclass.
    const std::shared_ptr<platform::BitmapData>& borderBuffer() const { return _borderPixels; }
};

// A text set up without a border (its border colour 0 counts as translucent) keeps one picture only.
TEST_F(FeTextTest, OnlyATranslucentBorderKeepsASecondPicture) {
    auto t = std::make_shared<BorderBufferText>(0, 0, 0, std::string("Words"), 16);
    t->setFormat(std::string("Geomanist Ultra"), 16, 0xFFFFFFFFu);
    t->get_width();
    EXPECT_EQ(t->borderBuffer(), nullptr);
    t->setBorderStyle(FeTextBorderStyle::SHADOW, 0x800000FFu, 2);
    t->get_width();
    ASSERT_NE(t->borderBuffer(), nullptr);
    EXPECT_EQ(t->borderBuffer()->width, t->graphic->bitmap->width);
    // The colour stays translucent here, so the missing style alone has to make the buffer go. The
    // text change before the next read makes sure a rebuild takes place.
    t->setBorderStyle(FeTextBorderStyle::NONE, 0x800000FFu);
    t->set_text("Other words");
    t->get_width();
    EXPECT_EQ(t->borderBuffer(), nullptr);
}

// Ranges are added as 4-100, 0-2 and 10-12 and kept sorted by start, so green comes first. On the
// six letters, index 1 is green, 3 keeps the default white and 5 is red because 100 is cut to 6.
// The range at 10 stays in the list but is not applied.
TEST_F(FeTextTest, FormatRangesAreSortedAppliedAndCutAtTheText) {
    auto t = make(0, "abcdef");
    auto red = std::make_shared<FeTextFormat>(0xFF0000u);
    auto green = std::make_shared<FeTextFormat>(0x00FF00u);
    t->addFormat(red, 4, 100);
    t->addFormat(green, 0, 2);
    t->addFormat(red, 10, 12); // past the text: skipped
    ASSERT_EQ(t->get_formatRanges().size(), 3u);
    EXPECT_EQ(t->get_formatRanges()[0]->format, green);
    t->get_width();
    EXPECT_EQ(t->textField->getTextFormat(1).color, 0x00FF00u);
    EXPECT_EQ(t->textField->getTextFormat(3).color, 0xFFFFFFu);
    EXPECT_EQ(t->textField->getTextFormat(5).color, 0xFF0000u);
}

TEST_F(FeTextTest, RemoveFormatKeepsRangesOutsideTheWindow) {
    auto t = make(0, "0123456789012345678901234567890");
    auto f = std::make_shared<FeTextFormat>(0xFF0000u);
    t->addFormat(f, 0, 5);
    t->addFormat(f, 15, 30);
    // The window 10 to 20 overlaps the range 15 to 30, which is removed whole and not trimmed to
    // 20-30. The range 0 to 5 lies outside and stays.
    t->removeFormat(f, 10, 20);
    ASSERT_EQ(t->get_formatRanges().size(), 1u);
    EXPECT_EQ(t->get_formatRanges()[0]->range.start, 0);
    t->addFormat(f, 6, 7);
    t->addFormat(f, 8, 9);
    // Without a window the call removes all ranges that use this format.
    t->removeFormat(f);
    EXPECT_TRUE(t->get_formatRanges().empty());
}

TEST_F(FeTextTest, MarkupSetsTheTextAndItsRanges) {
    auto t = make(0, "old");
    auto bold = std::make_shared<FeTextFormat>(std::nullopt, true);
    t->applyMarkup("a *bold* word", {std::make_shared<FeTextFormatMarkerPair>(bold, "*")});
    EXPECT_EQ(t->text, "a bold word");
    ASSERT_EQ(t->get_formatRanges().size(), 1u);
    // The word stood at 3 to 7 between its markers; with the opening one removed it covers 2 up
    // to, but not including, 6.
    EXPECT_EQ(t->get_formatRanges()[0]->range.start, 2);
    EXPECT_EQ(t->get_formatRanges()[0]->range.end, 6);
    // With no rules the call changes nothing at all: the text is not replaced and the earlier
    // range stays.
    t->applyMarkup("ignored", {});
    EXPECT_EQ(t->text, "a bold word");
    EXPECT_EQ(t->get_formatRanges().size(), 1u);
}

TEST_F(FeTextTest, DestroyedTextOnlyStoresAndMayBeDestroyedTwice) {
    auto t = make(0, "bye");
    t->destroy();
    t->destroy();
    // After destroy the setter still stores and returns the text, while reads that depend on the
    // field answer 0 or false.
    EXPECT_EQ(t->set_text("still"), "still");
    EXPECT_EQ(t->text, "still");
    EXPECT_DOUBLE_EQ(t->get_fieldWidth(), 0);
    EXPECT_FALSE(t->get_autoSize());
    t->regenGraphic();
    // Inert rather than dangling, even when a setter is called anyway.
    t->setFormat(std::string("Geomanist Ultra"), 20, 0xFF00FF00u, std::string("center"));
    t->applyMarkup("*x*",
                   {std::make_shared<FeTextFormatMarkerPair>(std::make_shared<FeTextFormat>(0xFFu), "*")});
    // With no picture to rebuild, the getter hands back the stored width.
    EXPECT_DOUBLE_EQ(t->get_width(), t->width);
}

// Messages traced while it is alive.
class TraceRecorder {
public:
    // Installs itself as the process-wide trace function through a lambda that holds this. The
    // object must therefore stay where it is, and the destructor has to take the function out
    // before the list of messages is gone. A second recorder would replace the first.
    TraceRecorder() {
        platform::Trace::setFunction(
            [this](const std::string& message, const std::source_location&) { messages.push_back(message); });
    }
    ~TraceRecorder() { platform::Trace::setFunction(nullptr); }
    int count(const std::string& part) const {
        return static_cast<int>(std::count_if(messages.begin(), messages.end(), [&](const std::string& m) {
            return m.find(part) != std::string::npos;
        }));
    }
    std::vector<std::string> messages;
};

// A damaged name of nothing but line breaks: a line each, far taller than any screen.
TEST_F(FeTextTest, TenThousandLinesMakeAPictureNoTallerThanAFewScreens) {
    TraceRecorder trace;
    std::string lines;
    for (int i = 0; i < 10000; ++i)
        lines += "x\n";
    auto t = make(600, lines);
    const double height = t->get_height();
    const double full = t->textField->get_textHeight() + FeText::VERTICAL_GUTTER;
    // Makes sure the text really is far past the limit, so the checks below test the cut and not
    // an ordinary tall text. The field still reports the full height; the text object reports the
    // cut one.
    ASSERT_GT(full, 10.0 * FeG::height);
    ASSERT_TRUE(t->graphic);
    EXPECT_LE(t->graphic->bitmap->height, FeText::maxPictureSide());
    EXPECT_LE(FeText::maxPictureSide(), FeText::MAX_PICTURE_SCREENS * std::max(FeG::width, FeG::height));
    // The text and its picture are the cut picture, the lines that fit drawn in it: the first at the top
    // and one near the bottom.
    EXPECT_DOUBLE_EQ(height, FeText::maxPictureSide());
    EXPECT_EQ(t->frameHeight, FeText::maxPictureSide());
    EXPECT_EQ(t->frameWidth, 600);
    const auto pixels = t->get_pixels();
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels->height, FeText::maxPictureSide());
    EXPECT_EQ(pixels->width, 600);
    // Counts strongly opaque pixels in the rows from the first up to, but not including, the
    // second bound.
    auto inkInRows = [&](int from, int to) {
        int ink = 0;
        for (int y = from; y < to; ++y)
            for (int x = 0; x < pixels->width; ++x)
                ink += (pixels->getPixel32(x, y) >> 24) > 128;
        return ink;
    };
    EXPECT_GT(inkInRows(0, 30), 0);
    // The last 60 rows must hold ink as well, which shows that lines are drawn down to the cut and
    // not just at the top.
    EXPECT_GT(inkInRows(pixels->height - 60, pixels->height), 0);
    ASSERT_EQ(trace.messages.size(), 1u);
    EXPECT_NE(trace.messages[0].find("picture"), std::string::npos);
    EXPECT_NE(trace.messages[0].find("cut"), std::string::npos);
    // Cut once, logged once: the next change to a text that is still too tall says nothing new.
    t->set_text(lines + "y");
    t->get_height();
    EXPECT_EQ(trace.messages.size(), 1u);
}

// A text far taller than the view shows on screen what its whole picture shows there, wherever the text
// stands or moves to.
TEST_F(FeTextTest, ATallTextShowsOnScreenWhatItsWholePictureShows) {
    struct Case {
        // A text is shown at firstY for one frame and then moved to thenY, the place where the
        // frames are compared. Equal values mean that it does not move.
        const char* name;
        double firstY;
        double thenY;
    };
    const std::vector<Case> cases{
        {"its top in view", 0, 0},
        {"its middle in view", -1200, -1200},
        {"its bottom in view", -2200, -2200},
        {"moved up by more than a screen", -200, -900},
        {"moved down into view from above", -5000, -300},
    };
    std::string story;
    for (int i = 0; i < 150; ++i)
        story += "row " + std::to_string(i) + (i % 7 == 3 ? "\n\n\n" : "\n");
    constexpr int kWidth = 300;
    for (const Case& c : cases) {
        auto t = make(kWidth, story);
        t->set_y(c.firstY);
        FeG::get_state()->add(t);
        harness->step();
        // The frame before has drawn the text at its first place, so this move brings rows into
        // view that were off the screen then. They have to appear in the next frame.
        t->set_y(c.thenY);
        harness->step();
        const int whole = static_cast<int>(t->get_height());
        ASSERT_GT(whole, 4 * FeG::height) << c.name;
        EXPECT_EQ(t->frameHeight, whole) << c.name;
        // The copy keeps this frame while further steps draw new ones.
        const auto shown = harness->frame()->clone();
        // The whole picture, drawn by a plain sprite at the same place.
        auto reference = std::make_shared<FeSprite>(0, c.thenY);
        reference->makeGraphic(kWidth, whole, 0x00000000u, true);
        // The field draws the whole text straight into the sprite's bitmap. The reference thus
        // does not depend on how the text object splits or limits its own picture.
        t->textField->renderTo(reference->graphic->bitmap->mutablePixels(), kWidth, whole, kWidth);
        // Hidden so that the next frame shows the reference sprite alone. Otherwise the text would
        // cover differences by drawing on top of them.
        t->set_visible(false);
        FeG::get_state()->add(reference);
        harness->step();
        const auto expectedFrame = harness->frame();
        const auto& expected = *expectedFrame;
        int differing = 0;
        int ink = 0;
        for (int y = 0; y < expected.height; ++y)
            for (int x = 0; x < expected.width; ++x) {
                differing += expected.getPixel32(x, y) != shown->getPixel32(x, y);
                // Counts pixels unlike the top left one. If both frames were blank they would
                // match too, and this keeps such a match from passing.
                ink += expected.getPixel32(x, y) != expected.getPixel32(0, 0);
            }
        EXPECT_EQ(differing, 0) << c.name;
        EXPECT_GT(ink, 0) << c.name;
        // Both objects leave the state before the next case, or they would still be drawn in its
        // frames.
        FeG::get_state()->remove(reference);
        FeG::get_state()->remove(t);
        t->destroy();
        reference->destroy();
    }
}

// A text taller than the view is stamped on an atlas whole: the atlas takes the picture the text shows.
TEST_F(FeTextTest, ATallTextIsStampedOnAnAtlasWhole) {
    std::string story;
    for (int i = 0; i < 150; ++i)
        story += "row " + std::to_string(i) + "\n";
    auto t = make(300, story);
    // The top of the text is above the screen, so the stamp has to take in rows that are not in
    // view.
    t->set_y(-1200);
    FeG::get_state()->add(t);
    harness->step();
    const int whole = static_cast<int>(t->get_height());
    ASSERT_GT(whole, 2 * FeG::height);
    ASSERT_EQ(t->frameHeight, whole);
    // Painted before stamping, because stamping replaces the text's graphic and frame with the
    // atlas's.
    const auto before = t->frame->paint();
    // The largest size the atlas may grow to; it has to hold a text more than two screens high.
    FePoint most(4096, 4096);
    auto atlas = std::make_shared<FeAtlas>("texts", false, 1, false, nullptr, &most);
    ASSERT_TRUE(t->stampOnAtlas(*atlas));
    EXPECT_EQ(t->graphic->bitmap, atlas->get_bitmapData());
    EXPECT_EQ(t->frameHeight, whole);
    EXPECT_EQ(t->frameWidth, 300);
    const auto stamped = t->frame->paint();
    ASSERT_EQ(stamped->width, before->width);
    ASSERT_EQ(stamped->height, before->height);
    EXPECT_TRUE(
        std::equal(before->pixels(), before->pixels() + before->width * before->height, stamped->pixels()));
    FeG::get_state()->remove(t);
    atlas->destroy();
}

// A text of nothing but line breaks leaves the screen as it was, whole or half transparent; what is
// stamped onto it shows.
TEST_F(FeTextTest, AClearTextShowsNothingButWhatIsStampedOnIt) {
    auto backdrop = std::make_shared<FeSprite>(0, 0);
    backdrop->makeGraphic(FeG::width, FeG::height, 0xFF336699u);
    FeG::get_state()->add(backdrop);
    harness->step();
    // The reference frame: the backdrop alone, copied so that later steps do not change it.
    const auto without = harness->frame()->clone();
    for (const double alpha : {1.0, 0.5}) {
        auto t = make(300, std::string(200, '\n'));
        t->set_x(20);
        t->set_y(-100);
        t->set_alpha(alpha);
        FeG::get_state()->add(t);
        harness->step();
        const auto shown = harness->frame();
        ASSERT_EQ(shown->width, without->width);
        EXPECT_TRUE(std::equal(without->pixels(), without->pixels() + without->width * without->height,
                               shown->pixels()))
            << alpha;
        auto brush = std::make_shared<FeSprite>();
        brush->makeGraphic(10, 10, 0xFFFF0000u);
        t->stamp(*brush, 10, 200);
        harness->step();
        // The text stands at (20, -100) and the 10 x 10 brush is stamped at (10, 200) in it, so on
        // screen the red covers x 30 to 40 and y 100 to 110. The pixel (35, 105) is in its middle.
        EXPECT_NE(harness->frame()->getPixel32(35, 105), without->getPixel32(35, 105)) << alpha;
        FeG::get_state()->remove(t);
        t->destroy();
    }
    FeG::get_state()->remove(backdrop);
}

TEST_F(FeTextTest, ATextLongerThanAnyScreenShowsIsCutAndLogged) {
    TraceRecorder trace;
    const std::string longName(FeText::MAX_SHOWN_CHARACTERS + 5000, 'n');
    auto t = make(600, "short");
    t->set_text(longName);
    // The text keeps all its characters; the cut applies to what the field is given to lay out and
    // show.
    EXPECT_EQ(t->text, longName);
    EXPECT_EQ(t->textField->get_length(), FeText::MAX_SHOWN_CHARACTERS);
    EXPECT_EQ(trace.count("first 65536 characters"), 1);
    t->set_text(longName);
    // Setting the same long text again is no change, so it is not cut or logged a second time.
    EXPECT_EQ(trace.count("characters"), 1);
    // Characters, not bytes: a text of two-byte letters is cut after as many letters.
    std::string accented;
    for (int i = 0; i < FeText::MAX_SHOWN_CHARACTERS + 10; ++i)
        accented += "\xC3\xA9";
    t->set_text(accented);
    EXPECT_EQ(t->textField->get_length(), FeText::MAX_SHOWN_CHARACTERS);
    // Each letter takes two bytes, so the expected part is twice as many bytes as characters. A
    // plain comparison in EXPECT_TRUE keeps a failure from printing both long strings.
    EXPECT_TRUE(t->textField->get_text() == accented.substr(0, 2 * FeText::MAX_SHOWN_CHARACTERS));
    auto made = make(600, longName);
    EXPECT_EQ(made->textField->get_length(), FeText::MAX_SHOWN_CHARACTERS);
    // One message each for the long name, the accented text and the text built long from the
    // start. The constructor cuts as well, and the setFormat call after it logs nothing more.
    EXPECT_EQ(trace.count("characters"), 3);
}

// A long text costs its layout once: frames that change nothing lay out nothing.
TEST_F(FeTextTest, FramesWithoutAChangeLayOutNothing) {
    std::string words;
    for (int i = 0; i < 1000; ++i)
        words += "word" + std::to_string(i) + " ";
    auto t = make(600, words);
    t->draw();
    // Both counters are read after the first draw, which pays for the one layout and the one
    // rebuild the text needs.
    const std::int64_t measured = t->textField->get_measuredCharacters();
    const int regens = t->get_regenCount();
    for (int frame = 0; frame < 3; ++frame) {
        // An equal text, an update, a draw and a size read are what an unchanged text goes through
        // in a frame. None of them may raise either counter.
        t->set_text(words);
        t->update(1.0 / 60);
        t->draw();
        t->get_width();
    }
    EXPECT_EQ(t->textField->get_measuredCharacters(), measured);
    EXPECT_EQ(t->get_regenCount(), regens);
}

// A text going back and forth between two sizes (a score whose second digit wraps it onto a second line,
// and the next that fits on one) takes the picture of the other size again: once both sizes were shown,
// the changes build nothing, and the picture taken again shows only the text it has now.
TEST_F(FeTextTest, BackAndForthBetweenTwoSizesTakesTheEarlierPictureAgain) {
    const std::string twoLines = "words that wrap";
    auto t = make(100, "one");
    // Goes once to the two-line size and back, so that a picture of each size exists before
    // allocations are counted.
    t->set_text(twoLines);
    t->get_width();
    t->set_text("two");
    const double oneLine = t->get_height();
    double tall = 0;
    long allocations = 0;
    {
        // Counts from here to the read at the end of the block. The text changes inside it go to
        // the other size and back, so both pictures are taken again and neither is built.
        qvtest::AllocationCounter counter;
        t->set_text(twoLines);
        tall = t->get_height();
        t->set_text("six");
        t->get_height();
        // What SDL_ttf makes inside its own measuring and rendering is its own, counted apart.
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_GT(tall, oneLine);
    EXPECT_DOUBLE_EQ(t->get_height(), oneLine);
    // A text that has shown nothing but "six". Remains of "one" or "two" in the reused picture
    // would show up as differing pixels.
    auto fresh = make(100, "six");
    fresh->get_width();
    const auto& shown = *t->graphic->bitmap;
    const auto& made = *fresh->graphic->bitmap;
    ASSERT_EQ(shown.width, made.width);
    ASSERT_EQ(shown.height, made.height);
    int differing = 0;
    for (int y = 0; y < made.height; ++y)
        for (int x = 0; x < made.width; ++x)
            differing += shown.getPixel32(x, y) != made.getPixel32(x, y);
    EXPECT_EQ(differing, 0);
    // Two blank pictures would be equal as well, so the compared one must have ink.
    ASSERT_GT(inkOf(fresh), 0);
}

// A change of the text alone redraws only the rows it reaches; whatever it changes, the picture is the
// one a whole redraw makes: a letter added or taken away, a word that wraps to the next line or back,
// a first line changed, a break removed.
TEST_F(FeTextTest, AChangedTextIsDrawnAsAWholeRedrawDrawsIt) {
    const std::vector<std::string> texts{
        "one\ntwo\nthree four five\nsix\n",    "one\ntwo\nthree four fivex\nsix\n",
        "one\ntwo\nthree four fivexyz\nsix\n", "one\ntwo\nthree four fi\nsix\n",
        "ONE\ntwo\nthree four fi\nsix\n",      "ONE\ntwo three four fi\nsix\n\n",
        "ONE\ntwo three four fi\nsix\nseven",  "ONE\ntwo three four fi\nsix\nseve",
    };
    auto t = make(120, texts[0]);
    // Centred lines make the partial redraw harder: a letter added at the end moves the whole line
    // sideways, so the row has to be cleared and drawn anew.
    t->setFormat(std::string("Geomanist Ultra"), 16, 0xFFFFFFFFu, std::string("center"));
    t->get_height();
    for (std::size_t i = 1; i < texts.size(); ++i) {
        t->set_text(texts[i]);
        t->get_height();
        const auto& bitmap = *t->graphic->bitmap;
        // Copied out, since the forced redraw that follows may write into the same bitmap.
        const std::vector<std::uint32_t> changed(bitmap.pixels(),
                                                 bitmap.pixels() + bitmap.width * bitmap.height);
        // Forces a whole redraw of the unchanged text, which gives the picture the partial one
        // must equal.
        t->drawFrame(true);
        t->get_height();
        // The comparison below reads as many pixels from the new bitmap as were copied from the
        // old one, so the sizes have to agree first.
        ASSERT_EQ(t->graphic->bitmap->width * t->graphic->bitmap->height, static_cast<int>(changed.size()));
        EXPECT_TRUE(std::equal(changed.begin(), changed.end(), t->graphic->bitmap->pixels())) << texts[i];
    }
    ASSERT_GT(inkOf(t), 0);
}

// A text keeps aside only its own picture: one drawn from an atlas stays the atlas's.
TEST_F(FeTextTest, AnAtlasPictureIsNotKeptAsideWhenTheSizeChanges) {
    auto t = make(0, "12");
    auto atlas = std::make_shared<FeAtlas>("texts");
    ASSERT_TRUE(t->stampOnAtlas(*atlas));
    // Counted while the text itself is one of the users of the atlas graphic.
    const int uses = t->graphic->get_useCount();
    auto atlasPicture = t->graphic;
    t->set_text("12345");
    t->get_width();
    EXPECT_NE(t->graphic, atlasPicture);
    // The new size gives the text a graphic of its own, and its use of the atlas graphic ends. Had
    // the text kept that graphic aside for reuse, the count would not have dropped by 1.
    EXPECT_EQ(atlasPicture->get_useCount(), uses - 1);
    atlas->destroy();
}

} // namespace

namespace {

// Copies the rows from top up to, but not including, bottom. It relies on rows lying one after
// another with width pixels each, and on bottom being no larger than the height.
std::vector<std::uint32_t> rowsOf(const platform::BitmapData& b, int top, int bottom) {
    return std::vector<std::uint32_t>(b.pixels() + static_cast<std::size_t>(top) * b.width,
                                      b.pixels() + static_cast<std::size_t>(bottom) * b.width);
}

} // namespace

// A text told how many of its picture's rows can show draws those rows as it draws them whole, leaves the
// rows past them clear, keeps its size, and draws the rest once told that they show, after a whole
// rebuild and after a change of the text alone alike.
TEST_F(FeTextTest, RowsThatCannotShowAreLeftClearAndTheRestDrawnAsWhole) {
    std::string story;
    for (int i = 0; i < 12; ++i)
        story += "line " + std::to_string(i) + " of the story\n";
    constexpr int kShown = 41;
    // With the empty addition the later set_text is no change, so the limit is tested on a whole
    // rebuild. With the other one it is tested on the redraw of a changed text.
    for (const std::string& typed : {std::string(), std::string("and one more")}) {
        auto whole = make(300, story + typed);
        auto shown = make(300, story);
        shown->set_shownRows(kShown);
        EXPECT_EQ(shown->get_shownRows(), kShown);
        // Settles the first rebuild, so that the text alone has changed when the next size is
        // read.
        shown->get_width();
        // A change of the text alone redraws the rows it reaches.
        shown->set_text(story + typed);
        ASSERT_EQ(shown->get_height(), whole->get_height()) << typed;
        const auto& all = *whole->graphic->bitmap;
        const auto& cut = *shown->graphic->bitmap;
        ASSERT_EQ(cut.width, all.width);
        ASSERT_EQ(cut.height, all.height);
        // Guards the checks below: there must be plenty of rows past the limit, and further down
        // the whole picture is shown to have ink in them, so finding them clear in the other
        // picture means something.
        ASSERT_GT(all.height, 2 * kShown);
        EXPECT_EQ(rowsOf(cut, 0, kShown), rowsOf(all, 0, kShown)) << typed;
        const auto past = rowsOf(cut, kShown, cut.height);
        EXPECT_TRUE(std::all_of(past.begin(), past.end(), [](std::uint32_t p) { return p == 0; })) << typed;
        const auto drawnPast = rowsOf(all, kShown, all.height);
        EXPECT_FALSE(std::all_of(drawnPast.begin(), drawnPast.end(), [](std::uint32_t p) { return p == 0; }));
        // A value of -1 lifts the limit. Rows left clear so far have to be drawn now, hence the
        // pending rebuild, and the whole picture must then match.
        shown->set_shownRows(-1);
        EXPECT_TRUE(shown->get_regen());
        shown->get_width();
        EXPECT_EQ(rowsOf(*shown->graphic->bitmap, 0, cut.height), rowsOf(all, 0, all.height)) << typed;
    }
}
