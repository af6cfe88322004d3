#include "platform/drawing/BitmapData.h"
#include "platform/text/Font.h"
#include "platform/text/TextField.h"
#include "platform/text/Utf8.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TempDir.h"
#include "tests/support/TraceLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace platform;

namespace {

const char* kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

class TextFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Font::registerFont("Test Sans", kRegular));
        ASSERT_TRUE(Font::registerFont("Test Sans", kBold, FontStyle::BOLD));
    }
    void TearDown() override { Font::reset(); }

    static std::shared_ptr<TextField> field(const std::string& text, double size = 20.0) {
        auto f = std::make_shared<TextField>();
        f->set_defaultTextFormat(TextFormat(std::string("Test Sans"), size, 0xFF0000u));
        f->set_text(text);
        return f;
    }
    // Width of a one-line text, without gutters.
    static double widthOf(const std::string& text, double size = 20.0) {
        auto f = field(text, size);
        return f->get_textWidth();
    }
    static double lineHeight(double size = 20.0) { return field("A", size)->get_textHeight(); }
    // The first difference between the lines of `edited` and those of a field given its text, formats
    // and box from the start.
    static ::testing::AssertionResult sameLayoutAsANewField(TextField& edited) {
        auto fresh = field(edited.get_text());
        fresh->set_wordWrap(edited.get_wordWrap());
        fresh->set_width(edited.get_width());
        for (int i = 0, run = 0; i < edited.get_length(); i = run) {
            const TextFormat f = edited.getTextFormat(i);
            while (run < edited.get_length() && edited.getTextFormat(run) == f)
                ++run;
            fresh->setTextFormat(f, i, run);
        }
        const auto& lines = edited.lines();
        const auto& expected = fresh->lines();
        if (lines.size() != expected.size())
            return ::testing::AssertionFailure()
                   << lines.size() << " lines, a new field has " << expected.size();
        auto differs = [](double a, double b) { return std::abs(a - b) > 1e-9 * std::max(1.0, std::abs(a)); };
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const TextField::Line& a = lines[i];
            const TextField::Line& b = expected[i];
            if (a.begin != b.begin || a.end != b.end || a.paragraphStart != b.paragraphStart ||
                differs(a.x, b.x) || differs(a.y, b.y) || differs(a.width, b.width) ||
                differs(a.ascent, b.ascent) || differs(a.descent, b.descent) ||
                differs(a.leading, b.leading) || differs(a.spaceExtra, b.spaceExtra))
                return ::testing::AssertionFailure()
                       << "line " << i << ": [" << a.begin << ", " << a.end << ") of " << a.paragraphStart
                       << " at (" << a.x << ", " << a.y << "), " << a.width << " wide, " << a.ascent << " + "
                       << a.descent << " + " << a.leading << " high, spaces +" << a.spaceExtra
                       << "; a new field's: [" << b.begin << ", " << b.end << ") of " << b.paragraphStart
                       << " at (" << b.x << ", " << b.y << "), " << b.width << " wide, " << b.ascent << " + "
                       << b.descent << " + " << b.leading << " high, spaces +" << b.spaceExtra;
        }
        if (differs(edited.get_textWidth(), fresh->get_textWidth()) ||
            differs(edited.get_textHeight(), fresh->get_textHeight()))
            return ::testing::AssertionFailure()
                   << "text " << edited.get_textWidth() << " by " << edited.get_textHeight()
                   << ", a new field's " << fresh->get_textWidth() << " by " << fresh->get_textHeight();
        return ::testing::AssertionSuccess();
    }
};

TEST_F(TextFieldTest, SingleLineMetricsAndAutoSize) {
    auto f = field("Hello");
    EXPECT_EQ(f->get_numLines(), 1);
    EXPECT_GT(f->get_textWidth(), 20.0);
    EXPECT_GT(f->get_textHeight(), 20.0); // ascent plus descent of a 20-pixel face
    EXPECT_LT(f->get_textHeight(), 30.0);
    f->set_autoSize(TextFieldAutoSize::LEFT);
    EXPECT_DOUBLE_EQ(f->get_width(), f->get_textWidth() + 4.0);
    EXPECT_DOUBLE_EQ(f->get_height(), f->get_textHeight() + 4.0);
    f->set_text("Hello, wider world");
    EXPECT_DOUBLE_EQ(f->get_width(), widthOf("Hello, wider world") + 4.0);
}

// A score going from 1 to 2: new text no longer than the old is taken in the room the field keeps.
TEST_F(TextFieldTest, NewTextNoLongerThanTheOldBuildsNothing) {
    auto f = field("10");
    long allocations = 0;
    {
        qvtest::AllocationCounter counter;
        f->set_text("2");
        f->set_text("31");
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(f->get_text(), "31");
}

// A text is given its formats again, the whole text's and then its ranges', each time it is drawn after
// a change: once the field knows those formats, that builds nothing.
TEST_F(TextFieldTest, FormattingAChangedTextAgainBuildsNothing) {
    auto f = field("10");
    const TextFormat whole(std::string("Test Sans"), 20.0, 0x00FF00u);
    const TextFormat first(std::nullopt, std::nullopt, 0x0000FFu);
    auto change = [&](const std::string& text) {
        f->set_text(text);
        f->setTextFormat(whole);
        f->setTextFormat(first, 0, 1);
        f->get_textWidth();
    };
    change("10");
    change("45");
    long allocations = 0;
    {
        qvtest::AllocationCounter counter;
        change("23");
        // The shaping buffer SDL_ttf makes inside each measure is its own, counted apart.
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(f->getTextFormat(0).color, 0x0000FFu);
    EXPECT_EQ(f->getTextFormat(1).color, 0x00FF00u);
}

TEST_F(TextFieldTest, WrapsAtWordsWithinTheWidth) {
    auto f = field("aaa bbb ccc");
    f->set_wordWrap(true);
    f->multiline = true;
    f->set_width(widthOf("aaa bbb") + 4.0 + 1.0);
    ASSERT_EQ(f->get_numLines(), 2);
    EXPECT_EQ(f->getLineText(0), "aaa bbb ");
    EXPECT_EQ(f->getLineText(1), "ccc");
    EXPECT_DOUBLE_EQ(f->get_textHeight(), 2 * lineHeight());
    EXPECT_DOUBLE_EQ(f->get_textWidth(), widthOf("aaa bbb"));

    f->set_width(std::max({widthOf("aaa"), widthOf("bbb"), widthOf("ccc")}) + 4.0 + 1.0);
    EXPECT_EQ(f->get_numLines(), 3);
    f->set_wordWrap(false);
    EXPECT_EQ(f->get_numLines(), 1);
}

TEST_F(TextFieldTest, WordLongerThanTheWidthIsCutBetweenCharacters) {
    auto f = field("abcdefghijklmnop");
    f->set_wordWrap(true);
    f->set_width(widthOf("abcde") + 4.0);
    ASSERT_GT(f->get_numLines(), 2);
    std::string joined;
    for (int i = 0; i < f->get_numLines(); ++i) {
        EXPECT_FALSE(f->getLineText(i).empty());
        EXPECT_LE(f->lines()[static_cast<std::size_t>(i)].width, widthOf("abcde"));
        joined += f->getLineText(i);
    }
    EXPECT_EQ(joined, "abcdefghijklmnop");
}

TEST_F(TextFieldTest, BreaksStartNewLinesAndCountInTheHeight) {
    auto f = field("one\ntwo\r\nthree\r\rfive");
    EXPECT_EQ(f->get_numLines(), 5);
    EXPECT_EQ(f->getLineText(2), "three");
    EXPECT_EQ(f->getLineText(3), "");
    EXPECT_DOUBLE_EQ(f->get_textHeight(), 5 * lineHeight());
    auto spaced = field("one\ntwo\nthree");
    spaced->setTextFormat(TextFormat(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                     std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                     std::nullopt, std::nullopt, 6.0));
    // Leading goes between lines, not after the last one.
    EXPECT_DOUBLE_EQ(spaced->get_textHeight(), 3 * lineHeight() + 2 * 6.0);
}

TEST_F(TextFieldTest, EmptyTextHasNoHeightButOneLine) {
    auto f = field("");
    EXPECT_EQ(f->get_numLines(), 1);
    EXPECT_DOUBLE_EQ(f->get_textHeight(), 0.0);
    EXPECT_DOUBLE_EQ(f->get_textWidth(), 0.0);
}

struct AlignCase {
    const char* align;
    double fraction; // of the free room put before the line
};

void PrintTo(const AlignCase& c, std::ostream* os) {
    *os << c.align;
}

class TextFieldAlignTest : public TextFieldTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(TextFieldAlignTest, LinesSitWithinTheBoxByAlignment) {
    auto f = field("abc");
    f->set_width(300.0);
    f->setTextFormat(TextFormat(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                std::nullopt, std::nullopt, std::nullopt, std::string(GetParam().align)));
    double room = 300.0 - 4.0 - widthOf("abc");
    EXPECT_NEAR(f->lines()[0].x, 2.0 + room * GetParam().fraction, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Words, TextFieldAlignTest,
                         ::testing::Values(AlignCase{"left", 0.0}, AlignCase{"center", 0.5},
                                           AlignCase{"right", 1.0}, AlignCase{"Center", 0.0},
                                           AlignCase{"middle", 0.0}, AlignCase{"justify", 0.0}),
                         [](const auto& info) { return std::string(info.param.align); });

TEST_F(TextFieldTest, JustifySpreadsSpacesOnAllButTheLastLine) {
    auto f = field("aa bb cc dd");
    f->set_wordWrap(true);
    f->setTextFormat(TextFormat(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                std::nullopt, std::nullopt, std::nullopt, std::string("justify")));
    f->set_width(widthOf("aa bb cc") + 4.0 + 3.0);
    ASSERT_EQ(f->get_numLines(), 2);
    EXPECT_NEAR(f->lines()[0].spaceExtra * 2, 3.0, 1e-9);
    EXPECT_DOUBLE_EQ(f->lines()[1].spaceExtra, 0.0);
}

TEST_F(TextFieldTest, FormatsOnRangesChangeOnlyTheirCharacters) {
    auto f = field("aaa bbb ccc");
    double plainWidth = f->get_textWidth();
    f->setTextFormat(TextFormat(std::nullopt, 40.0), 4, 7);
    EXPECT_GT(f->get_textHeight(), lineHeight());
    EXPECT_DOUBLE_EQ(f->get_textHeight(), lineHeight(40.0));
    EXPECT_GT(f->get_textWidth(), plainWidth);
    EXPECT_DOUBLE_EQ(*f->getTextFormat(0).size, 20.0);
    EXPECT_DOUBLE_EQ(*f->getTextFormat(5).size, 40.0);
    EXPECT_DOUBLE_EQ(*f->getTextFormat(7).size, 20.0);
    // An end past the text is cut; -1 runs to the end.
    f->setTextFormat(TextFormat(std::nullopt, std::nullopt, 0x00FF00u), 8, 99);
    EXPECT_EQ(*f->getTextFormat(10).color, 0x00FF00u);
    f->setTextFormat(TextFormat(std::nullopt, std::nullopt, std::nullopt, true), 2, -1);
    EXPECT_TRUE(*f->getTextFormat(10).bold);
    EXPECT_FALSE(*f->getTextFormat(1).bold);
    // New text takes the default format again.
    f->set_text("aaa bbb ccc");
    EXPECT_DOUBLE_EQ(f->get_textWidth(), plainWidth);
}

TEST_F(TextFieldTest, BoldUsesTheRegisteredBoldFace) {
    auto f = field("Heavy words");
    double regular = f->get_textWidth();
    f->setTextFormat(TextFormat(std::nullopt, std::nullopt, std::nullopt, true));
    EXPECT_GT(f->get_textWidth(), regular);
}

TEST_F(TextFieldTest, RendersColouredGlyphsInsideTheLineBox) {
    auto f = field("Hi");
    f->set_autoSize(TextFieldAutoSize::LEFT);
    const int w = 80, h = 40;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w * h), 0u);
    f->renderTo(pixels.data(), w, h, w, 10.0, 5.0);
    int inked = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint32_t p = pixels[static_cast<std::size_t>(y * w + x)];
            if ((p >> 24) == 0) continue;
            ++inked;
            EXPECT_EQ(p & 0xFFFFFFu, 0xFF0000u) << x << "," << y;
            EXPECT_GE(x, 10 + 2);
            EXPECT_LT(x, 10 + 2 + static_cast<int>(f->get_textWidth()) + 2);
            EXPECT_GE(y, 5 + 2);
            EXPECT_LT(y, 5 + 2 + static_cast<int>(f->get_textHeight()) + 1);
        }
    }
    EXPECT_GT(inked, 20);
    // Drawing partly outside the buffer is clipped, not written out of bounds.
    f->renderTo(pixels.data(), w, h, w, -30.0, 30.0);
}

// A picture that cuts the text on any side holds exactly the pixels of the same place in one that holds
// it whole: the glyphs are cut, never moved or drawn differently.
TEST_F(TextFieldTest, APictureCuttingTheTextHoldsThePixelsOfTheWholeOneThere) {
    auto f = field("Clipped words, drawn whole");
    f->set_autoSize(TextFieldAutoSize::LEFT);
    const int wholeW = static_cast<int>(f->get_textWidth()) + 8;
    const int wholeH = static_cast<int>(f->get_textHeight()) + 8;
    std::vector<std::uint32_t> whole(static_cast<std::size_t>(wholeW * wholeH), 0u);
    f->renderTo(whole.data(), wholeW, wholeH, wholeW);
    struct Cut {
        const char* name;
        int x, y, w, h; // the part of the whole picture the cut one holds
    };
    const Cut cuts[] = {{"Left", 17, 0, wholeW - 17, wholeH},
                        {"Top", 0, 9, wholeW, wholeH - 9},
                        {"Right", 0, 0, wholeW / 2 + 3, wholeH},
                        {"Bottom", 0, 0, wholeW, wholeH / 2},
                        {"Inside", 21, 7, 37, 11},
                        {"OneColumn", 30, 0, 1, wholeH}};
    for (const Cut& cut : cuts) {
        std::vector<std::uint32_t> part(static_cast<std::size_t>(cut.w * cut.h), 0u);
        f->renderTo(part.data(), cut.w, cut.h, cut.w, -cut.x, -cut.y);
        int differing = 0;
        for (int y = 0; y < cut.h; ++y)
            for (int x = 0; x < cut.w; ++x)
                differing += part[static_cast<std::size_t>(y * cut.w + x)] !=
                             whole[static_cast<std::size_t>((y + cut.y) * wholeW + x + cut.x)];
        EXPECT_EQ(differing, 0) << cut.name;
    }
}

TEST_F(TextFieldTest, DrawsIntoABitmapThroughTheDisplayList) {
    auto f = field("Hi");
    f->set_autoSize(TextFieldAutoSize::LEFT);
    auto bitmap = std::make_shared<BitmapData>(60, 40, true, 0u);
    bitmap->draw(f, Matrix(1, 0, 0, 1, 5, 0));
    int solidRed = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 60; ++x) {
            std::uint32_t p = bitmap->getPixel32(x, y);
            if (p == 0xFFFF0000u) ++solidRed;
            if ((p >> 24) != 0) {
                EXPECT_GE(x, 5 + 2) << "ink left of the gutter";
            }
        }
    }
    EXPECT_GT(solidRed, 10);
}

TEST_F(TextFieldTest, UnknownFontFallsBackToADefaultFace) {
    auto f = std::make_shared<TextField>();
    f->set_defaultTextFormat(TextFormat(std::string("No Such Font"), 20.0));
    f->set_text("text");
    EXPECT_GT(f->get_textWidth(), 0.0);
}

// Words of 2 to 9 letters with a line break now and then, or letters without any space or break, the
// same for every run.
std::string longText(int length, bool words, bool breaks = false) {
    std::string out;
    std::uint32_t state = 12345u;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    int wordLeft = 2 + static_cast<int>(next() % 8);
    while (static_cast<int>(out.size()) < length) {
        if (words && wordLeft == 0 && static_cast<int>(out.size()) + 1 < length) {
            out += breaks && next() % 16 == 0 ? '\n' : ' ';
            wordLeft = 2 + static_cast<int>(next() % 8);
            continue;
        }
        out += static_cast<char>('a' + next() % 26);
        --wordLeft;
    }
    return out;
}

struct LengthCase {
    const char* name;
    bool words;
    bool breaks;
    bool wrap;
};

void PrintTo(const LengthCase& c, std::ostream* os) {
    *os << c.name;
}

class TextFieldLengthTest : public TextFieldTest, public ::testing::WithParamInterface<LengthCase> {
protected:
    // Characters measured per character of the text to lay it out once.
    double measuredPerCharacter(int length) {
        auto f = field(longText(length, GetParam().words, GetParam().breaks));
        f->set_wordWrap(GetParam().wrap);
        f->set_width(600.0);
        const std::int64_t before = f->get_measuredCharacters();
        f->get_textHeight();
        return static_cast<double>(f->get_measuredCharacters() - before) / length;
    }
};

// However long the text, laying it out measures each character about as often.
TEST_P(TextFieldLengthTest, LayingOutMeasuresEachCharacterAFewTimesWhateverTheLength) {
    const double shortText = measuredPerCharacter(1000);
    const double longer = measuredPerCharacter(10000);
    EXPECT_GT(shortText, 0.0);
    EXPECT_LT(longer, 1.5 * shortText);
    EXPECT_LT(longer, 20.0);
}

INSTANTIATE_TEST_SUITE_P(Texts, TextFieldLengthTest,
                         ::testing::Values(LengthCase{"Words", true, false, true},
                                           LengthCase{"WordsAndBreaks", true, true, true},
                                           LengthCase{"OneLongWord", false, false, true},
                                           LengthCase{"Unwrapped", true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextFieldTest, ASecondReadLaysOutNothing) {
    auto f = field(longText(5000, true));
    f->set_wordWrap(true);
    f->set_width(600.0);
    f->get_textHeight();
    const std::int64_t measured = f->get_measuredCharacters();
    f->get_numLines();
    f->get_textWidth();
    f->lines();
    f->set_text(f->get_text());
    f->get_textHeight();
    EXPECT_EQ(f->get_measuredCharacters(), measured);
}

// A text set again after another (laid out to be measured, then typed out) is laid out once.
TEST_F(TextFieldTest, ATextSetAgainAfterAnotherIsNotLaidOutAgain) {
    const std::string first = longText(5000, true);
    auto f = field(first);
    f->set_wordWrap(true);
    f->set_width(600.0);
    const int lines = f->get_numLines();
    const std::int64_t measured = f->get_measuredCharacters();
    f->set_text("");
    f->get_numLines();
    f->set_text(first);
    EXPECT_EQ(f->get_numLines(), lines);
    EXPECT_EQ(f->get_text(), first);
    EXPECT_EQ(f->get_measuredCharacters(), measured);
}

// Lines as long as the line before (letters with an accent, each after a space, hundreds to a line) find
// their ends in about two measurements of their own length, and the line is measured once more at most.
TEST_F(TextFieldTest, LinesAsLongAsTheOneBeforeMeasureEachCharacterAboutTwice) {
    std::string text;
    for (int i = 0; i < 6000; ++i)
        text += "A\u0301 ";
    auto f = field(text);
    f->set_wordWrap(true);
    f->set_width(1200.0);
    EXPECT_GT(f->get_numLines(), 20);
    EXPECT_LT(static_cast<double>(f->get_measuredCharacters()) / f->get_length(), 3.0);
}

struct EditCase {
    const char* name;
    std::function<void(TextField&)> edit;
};

void PrintTo(const EditCase& c, std::ostream* os) {
    *os << c.name;
}

class TextFieldEditTest : public TextFieldTest, public ::testing::WithParamInterface<EditCase> {
protected:
    static std::shared_ptr<TextField> wrapping(const std::string& text) {
        auto f = field(text);
        f->set_wordWrap(true);
        f->set_width(300.0);
        return f;
    }
};

// A field laid out again after a change has the lines of a field given the changed text from the start.
TEST_P(TextFieldEditTest, LinesAfterAChangeAreThoseOfANewField) {
    const std::string base = longText(3000, true, true);
    auto edited = wrapping(base);
    edited->get_textHeight();
    GetParam().edit(*edited);
    EXPECT_TRUE(sameLayoutAsANewField(*edited));
}

std::string without(std::string text, std::size_t at, std::size_t count) {
    return text.erase(at, count);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, TextFieldEditTest,
    ::testing::Values(
        EditCase{"AppendALetter", [](TextField& f) { f.set_text(f.get_text() + "q"); }},
        EditCase{"AppendWordsLetterByLetter",
                 [](TextField& f) {
                     for (char c : std::string(" several more words typed here")) {
                         f.set_text(f.get_text() + c);
                         f.get_numLines();
                     }
                 }},
        EditCase{"EraseTheLastLetter",
                 [](TextField& f) { f.set_text(without(f.get_text(), f.get_text().size() - 1, 1)); }},
        EditCase{"EraseMostOfTheText", [](TextField& f) { f.set_text(f.get_text().substr(0, 40)); }},
        EditCase{"PrependALetter", [](TextField& f) { f.set_text("Q" + f.get_text()); }},
        EditCase{"SplitAWordInTheMiddle",
                 [](TextField& f) {
                     std::string t = f.get_text();
                     t.insert(t.find(' ', 1500) + 3, " ");
                     f.set_text(t);
                 }},
        EditCase{"JoinTwoWordsInTheMiddle",
                 [](TextField& f) { f.set_text(without(f.get_text(), f.get_text().find(' ', 1500), 1)); }},
        EditCase{"BreakInsteadOfASpace",
                 [](TextField& f) {
                     const int at = static_cast<int>(f.get_text().find(' ', 1000));
                     f.replaceText(at, at + 1, "\n");
                 }},
        EditCase{"BreakAndSpaceAgain",
                 [](TextField& f) {
                     const int at = static_cast<int>(f.get_text().find(' ', 1000));
                     f.replaceText(at, at + 1, "\n");
                     f.get_numLines();
                     f.replaceText(at, at + 1, " ");
                 }},
        EditCase{"RemoveABreak",
                 [](TextField& f) {
                     const int at = static_cast<int>(f.get_text().find('\n', 500));
                     f.replaceText(at, at + 1, "");
                 }},
        EditCase{"CarriageReturnThenNewLine",
                 [](TextField& f) {
                     f.set_text(f.get_text() + "\r");
                     f.get_numLines();
                     f.appendText("\n");
                 }},
        EditCase{"LargerLettersInTheMiddle",
                 [](TextField& f) { f.setTextFormat(TextFormat(std::nullopt, 40.0), 1200, 1260); }},
        EditCase{"IndentedParagraphs",
                 [](TextField& f) {
                     TextFormat indented;
                     indented.indent = 30.0;
                     f.setTextFormat(indented, 800, 900);
                 }},
        EditCase{"LargerLettersBeforeATrailingBreak",
                 [](TextField& f) {
                     f.appendText("\n");
                     f.get_numLines();
                     f.setTextFormat(TextFormat(std::nullopt, 40.0), f.get_length() - 3);
                 }},
        EditCase{"AnotherTextAltogether", [](TextField& f) { f.set_text(longText(2000, true)); }},
        // A text set again after others takes the layout it had only while nothing else it depends on
        // has changed.
        EditCase{"AnotherTextThenTheFirstAgain",
                 [](TextField& f) {
                     const std::string first = f.get_text();
                     f.set_text(longText(2000, true));
                     f.get_numLines();
                     f.set_text(first);
                 }},
        EditCase{"EmptiedThenTheFirstAgainUnread",
                 [](TextField& f) {
                     const std::string first = f.get_text();
                     f.set_text("");
                     f.set_text(first);
                 }},
        EditCase{"EmptiedNarrowedThenTheFirstAgain",
                 [](TextField& f) {
                     const std::string first = f.get_text();
                     f.set_text("");
                     f.get_numLines();
                     f.set_width(200.0);
                     f.set_text(first);
                 }},
        EditCase{"EmptiedUnwrappedThenTheFirstAgain",
                 [](TextField& f) {
                     const std::string first = f.get_text();
                     f.set_text("");
                     f.set_wordWrap(false);
                     f.set_text(first);
                 }},
        EditCase{"EmptiedInLargerLettersThenTheFirstAgain",
                 [](TextField& f) {
                     const std::string first = f.get_text();
                     f.set_text("");
                     f.set_defaultTextFormat(TextFormat(std::nullopt, 30.0));
                     f.set_text(first);
                 }},
        EditCase{"LargerLettersEmptiedThenTheFirstAgain",
                 [](TextField& f) {
                     const std::string first = f.get_text();
                     f.setTextFormat(TextFormat(std::nullopt, 40.0), 1200, 1260);
                     f.get_numLines();
                     f.set_text("");
                     f.set_text(first);
                 }},
        EditCase{"ChangedInTheMiddleThenTheFirstAgain",
                 [](TextField& f) {
                     const std::string first = f.get_text();
                     f.set_text("");
                     f.set_text(first);
                     f.replaceText(1500, 1501, "\n");
                     f.get_numLines();
                     f.set_text("");
                     f.set_text(first);
                 }},
        EditCase{"NarrowerField", [](TextField& f) { f.set_width(200.0); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The empty line after a closing break is as high as the letters before it.
TEST_F(TextFieldTest, AReformattedTextEndingInABreakIsAsHighAsANewOne) {
    auto f = field("ab\n");
    EXPECT_DOUBLE_EQ(f->get_textHeight(), 2 * lineHeight(20.0));
    f->setTextFormat(TextFormat(std::nullopt, 40.0));
    EXPECT_DOUBLE_EQ(f->get_textHeight(), field("ab\n", 40.0)->get_textHeight());
    EXPECT_DOUBLE_EQ(f->get_textHeight(), 2 * lineHeight(40.0));
}

// Words, spaces and breaks of every kind, for the edits below; a third of them end in a break.
std::string randomPiece(std::mt19937& rng, int words) {
    static const char* const kGaps[] = {" ", " ", " ", " ", "  ", "\n", "\r\n", "\r", "\n\n"};
    std::string out;
    for (int w = 0; w < words; ++w) {
        if (w > 0 || rng() % 3 == 0) out += kGaps[rng() % std::size(kGaps)];
        const int letters = 1 + static_cast<int>(rng() % 9);
        for (int i = 0; i < letters; ++i)
            out += static_cast<char>('a' + rng() % 26);
    }
    static const char* const kBreaks[] = {"\n", "\r\n", "\r"};
    if (rng() % 3 == 0) out += kBreaks[rng() % std::size(kBreaks)];
    return out;
}

// Many edits of every kind, one after another on the same field, some of them together before it is laid
// out: after each, the field's lines are those of a new field.
// A text set again after another, or after the field's characters or default format changed in between,
// reads as a new field given it: its bytes that the text already there shares stand for the same characters
// only where those characters end before the first byte that differs and encoded as they came.
struct SetAgainCase {
    const char* name;
    std::string first;
    std::function<void(TextField&)> between;
    std::string then;
};

void PrintTo(const SetAgainCase& c, std::ostream* os) {
    *os << c.name;
}

class TextFieldSetAgainTest : public TextFieldTest, public ::testing::WithParamInterface<SetAgainCase> {};

TEST_P(TextFieldSetAgainTest, ReadsAsANewFieldGivenTheText) {
    const SetAgainCase& c = GetParam();
    auto f = field(c.first);
    f->set_wordWrap(true);
    f->set_width(200.0);
    f->get_numLines();
    if (c.between) c.between(*f);
    f->set_text(c.then);
    auto fresh = std::make_shared<TextField>();
    fresh->set_defaultTextFormat(f->get_defaultTextFormat());
    fresh->set_text(c.then);
    EXPECT_EQ(f->get_text(), fresh->get_text());
    ASSERT_EQ(f->get_length(), fresh->get_length());
    for (int i = 0; i < f->get_length(); ++i)
        EXPECT_EQ(f->getTextFormat(i), fresh->getTextFormat(i)) << "character " << i;
    EXPECT_TRUE(sameLayoutAsANewField(*f));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TextFieldSetAgainTest,
    ::testing::Values(
        SetAgainCase{"CutInsideATwoByteLetter", "caf\xC3\xA9 au lait", nullptr, "caf\xC3"},
        SetAgainCase{"CutInsideAFourByteLetter", "smile \xF0\x9F\x99\x82 now", nullptr, "smile \xF0\x9F\x99"},
        SetAgainCase{"ADifferentLastByteOfALetter", "na\xC3\xAFve words", nullptr, "na\xC3\xABve words"},
        SetAgainCase{"AStrayByteAfterALetter", "caf\xC3\xA9", nullptr, "caf\xC3\xA9\xA9 more"},
        SetAgainCase{"ALetterCompletedAfterACutOne", "euro \xE2\x82", nullptr, "euro \xE2\x82\xAC sign"},
        SetAgainCase{"OneMoreLetterOfAnAccentedText", "d\xC3\xA9j\xC3\xA0 vu and more", nullptr,
                     "d\xC3\xA9j\xC3\xA0 vu and more!"},
        SetAgainCase{"CharactersFormattedInBetween", "hello world",
                     [](TextField& f) {
                         TextFormat bold;
                         bold.bold = true;
                         f.setTextFormat(bold, 0, 5);
                     },
                     "hello world!"},
        SetAgainCase{
            "AnotherDefaultFormatInBetween", "hello world",
            [](TextField& f) { f.set_defaultTextFormat(TextFormat(std::string("Test Sans"), 31.0)); },
            "hello world!"},
        SetAgainCase{"CharactersReplacedInBetween", "hello world",
                     [](TextField& f) { f.replaceText(0, 1, "\xC3\xA9"); }, "hello world!"},
        // A long text's layout is kept while another shows; the font it was measured in then changes.
        SetAgainCase{"ALongTextAfterAnotherFontUnderItsName", longText(2000, true),
                     [](TextField& f) {
                         f.set_text("Another text.");
                         f.get_numLines();
                         ASSERT_TRUE(Font::registerFont("Test Sans", kBold));
                     },
                     longText(2000, true)}));

TEST_F(TextFieldTest, RandomEditsLeaveTheLinesOfANewField) {
    for (std::uint32_t seed = 1; seed <= 16; ++seed) {
        std::mt19937 rng(seed);
        auto f = field(randomPiece(rng, 20));
        f->set_wordWrap(true);
        f->set_width(220.0);
        f->get_textHeight();
        std::string done;
        for (int step = 0; step < 80; ++step) {
            const int length = f->get_length();
            // A third of the ranges run to the end of the text, where a closing break's line lies.
            const bool toTheEnd = rng() % 3 == 0;
            const int begin = toTheEnd ? std::max(0, length - 1 - static_cast<int>(rng() % 4))
                                       : static_cast<int>(rng() % static_cast<unsigned>(length + 1));
            const int end =
                toTheEnd ? length
                         : begin + static_cast<int>(rng() %
                                                    static_cast<unsigned>(std::min(length - begin, 30) + 1));
            TextFormat format;
            switch (length > 300 ? 1 + rng() % 2 : rng() % 11) {
            case 0: {
                const std::string more = randomPiece(rng, 1 + static_cast<int>(rng() % 4));
                if (rng() % 2 == 0)
                    f->appendText(more);
                else
                    f->set_text(f->get_text() + more);
                done = "append";
                break;
            }
            case 1:
                f->replaceText(begin, end, "");
                done = "erase";
                break;
            case 2:
                f->replaceText(begin, end, randomPiece(rng, 1 + static_cast<int>(rng() % 3)));
                done = "replace";
                break;
            case 3: {
                static const char* const kBreaks[] = {"\n", "\r\n", "\r"};
                if (rng() % 3 != 0)
                    f->appendText(kBreaks[rng() % std::size(kBreaks)]);
                else if (length > 0)
                    f->replaceText(length - 1, length, "");
                done = "closing break";
                break;
            }
            case 4:
                format.size = std::vector<double>{12.0, 20.0, 27.0, 40.0}[rng() % 4];
                done = "size";
                break;
            case 5:
                format.bold = rng() % 2 == 0;
                done = "bold";
                break;
            case 6:
                switch (rng() % 4) {
                case 0:
                    format.leftMargin = std::vector<double>{0.0, 10.0}[rng() % 2];
                    break;
                case 1:
                    format.rightMargin = std::vector<double>{0.0, 25.0}[rng() % 2];
                    break;
                case 2:
                    format.leading = std::vector<double>{0.0, 5.0}[rng() % 2];
                    break;
                default:
                    format.indent = std::vector<double>{0.0, 15.0, 40.0}[rng() % 3];
                }
                done = "indent, margin or leading";
                break;
            case 7:
                format.align = std::vector<std::string>{"left", "center", "right", "justify"}[rng() % 4];
                done = "align";
                break;
            case 8:
                f->set_width(80.0 + rng() % 320);
                done = "width";
                break;
            case 9:
                f->set_text(randomPiece(rng, static_cast<int>(rng() % 30)));
                done = "new text";
                break;
            default:
                f->set_text(f->get_text());
                done = "same text";
                break;
            }
            if (!(format == TextFormat())) f->setTextFormat(format, begin, end);
            // Some edits come together, with the lines only broken or not laid out at all between them.
            if (rng() % 4 == 0) continue;
            if (rng() % 4 == 0) {
                f->get_numLines();
                continue;
            }
            ASSERT_TRUE(sameLayoutAsANewField(*f))
                << "seed " << seed << ", step " << step << " (" << done << " " << begin << ".." << end
                << ") of \"" << f->get_text() << "\"";
        }
    }
}

// A letter typed at the end, or changed in the middle, lays out the lines around it, not the text.
TEST_F(TextFieldTest, ALetterChangedLaysOutOnlyTheLinesAroundIt) {
    const std::string text = longText(10000, true);
    auto f = field(text);
    f->set_wordWrap(true);
    f->set_width(600.0);
    f->get_textHeight();
    auto measuredFor = [&](const std::string& changed) {
        const std::int64_t before = f->get_measuredCharacters();
        f->set_text(changed);
        f->get_textHeight();
        return f->get_measuredCharacters() - before;
    };
    EXPECT_LT(measuredFor(text + "x"), 1000);
    EXPECT_LT(measuredFor(text), 1000);
    std::string middle = text;
    middle[5000] = middle[5000] == 'z' ? 'y' : 'z';
    EXPECT_LT(measuredFor(middle), 1000);
}

TEST_F(TextFieldTest, ReplaceTextChangesOnlyItsRange) {
    auto f = field("one two three");
    f->setTextFormat(TextFormat(std::nullopt, std::nullopt, 0x00FF00u), 0, 3);
    f->replaceText(4, 7, "2");
    EXPECT_EQ(f->get_text(), "one 2 three");
    EXPECT_EQ(f->get_length(), 11);
    EXPECT_EQ(*f->getTextFormat(0).color, 0x00FF00u);
    EXPECT_EQ(*f->getTextFormat(4).color, 0xFF0000u);
    f->replaceText(-5, 99, "all");
    EXPECT_EQ(f->get_text(), "all");
    f->replaceText(3, 3, "\nmore");
    EXPECT_EQ(f->get_numLines(), 2);
}

// The pixels of a text larger than the picture it is drawn into are those of the part that shows.
TEST_F(TextFieldTest, ATextLargerThanItsPictureDrawsWhatAShortTextWould) {
    auto draw = [](TextField& f) {
        std::vector<std::uint32_t> pixels(200u * 100u, 0u);
        f.renderTo(pixels.data(), 200, 100, 200, 3.0, 0.0);
        return pixels;
    };
    std::string tall;
    std::string top;
    for (int i = 0; i < 3000; ++i) {
        tall += "line " + std::to_string(i) + "\n";
        if (i < 12) top += "line " + std::to_string(i) + "\n";
    }
    auto many = field(tall);
    auto few = field(top);
    EXPECT_EQ(draw(*many), draw(*few));

    const std::string wide = longText(5000, true);
    auto longLine = field(wide);
    auto shortLine = field(wide.substr(0, 60));
    longLine->set_autoSize(TextFieldAutoSize::LEFT);
    shortLine->set_autoSize(TextFieldAutoSize::LEFT);
    const auto drawn = draw(*longLine);
    EXPECT_EQ(drawn, draw(*shortLine));
    EXPECT_GT(std::count_if(drawn.begin(), drawn.end(), [](std::uint32_t p) { return p >> 24 != 0; }), 100);
}

// ---- Runs of combining marks

// `base` followed by `count` marks, cycling through `marks`.
std::string withMarks(const std::string& base, int count, const std::u32string& marks = U"\u0301") {
    std::string out = base;
    for (int i = 0; i < count; ++i)
        appendUtf8(out, marks[static_cast<std::size_t>(i) % marks.size()]);
    return out;
}

struct MarksCase {
    const char* name;
    std::string text;
    // What the field shows of it: the same text with the marks past the thirtieth in a row left out.
    std::string shown;
    // The line said, or none.
    const char* told;
    double letterSpacing = 0.0;
    double width = 0.0; // a wrapping field of this width, when not 0
};

void PrintTo(const MarksCase& c, std::ostream* os) {
    *os << c.name;
}

class TextFieldMarksTest : public TextFieldTest, public ::testing::WithParamInterface<MarksCase> {
protected:
    std::shared_ptr<TextField> marked(const std::string& text) {
        auto f = field(text);
        TextFormat spacing;
        spacing.letterSpacing = GetParam().letterSpacing;
        f->setTextFormat(spacing);
        f->set_wordWrap(GetParam().width > 0.0);
        f->set_width(GetParam().width > 0.0 ? GetParam().width : 100.0);
        f->set_autoSize(TextFieldAutoSize::LEFT);
        return f;
    }
    static std::vector<std::uint32_t> drawn(TextField& f) {
        std::vector<std::uint32_t> pixels(400u * 300u, 0u);
        f.renderTo(pixels.data(), 400, 300, 400);
        return pixels;
    }
};

// A base followed by thousands of accents is shaped and drawn with its first thirty, as a field given
// only those would: shaping costs the square of a run's length. The field's text keeps every character,
// so indices into it still hold; the cut is said once, however often the field lays out again.
TEST_P(TextFieldMarksTest, MarksPastTheThirtiethInARowAreLeftOut) {
    const MarksCase& c = GetParam();
    qvtest::TraceLines trace;
    auto f = marked(c.text);
    auto expected = marked(c.shown);
    EXPECT_EQ(f->get_text(), c.text);
    EXPECT_EQ(f->get_length(), static_cast<int>(decodeUtf8(c.text).size()));
    EXPECT_DOUBLE_EQ(f->get_textWidth(), expected->get_textWidth());
    EXPECT_DOUBLE_EQ(f->get_textHeight(), expected->get_textHeight());
    EXPECT_EQ(f->get_numLines(), expected->get_numLines());
    const auto pixels = drawn(*f);
    EXPECT_EQ(pixels, drawn(*expected));
    EXPECT_GT(std::count_if(pixels.begin(), pixels.end(), [](std::uint32_t p) { return p >> 24 != 0; }), 20);
    // The font sees little more of the text than it sees of the text shown alone: breaking a line in a
    // long run looks at a few more places in it, never at the marks left out.
    EXPECT_LE(f->get_measuredCharacters(), 4 * expected->get_measuredCharacters());

    f->set_width(f->get_width() + 50.0);
    f->appendText("x");
    drawn(*f);
    std::vector<std::string> told;
    if (*c.told != '\0') told.push_back(c.told);
    EXPECT_EQ(trace.lines, told);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TextFieldMarksTest,
    ::testing::Values(
        MarksCase{"SixteenThousandAccents", withMarks("a", 16000), withMarks("a", 30),
                  "A text's run of 16000 combining marks in a row is shown as its first 30"},
        MarksCase{"ThirtyAccents", withMarks("a", 30) + "b", withMarks("a", 30) + "b", ""},
        MarksCase{"ThirtyOne", withMarks("a", 31) + "b", withMarks("a", 30) + "b",
                  "A text's run of 31 combining marks in a row is shown as its first 30"},
        // A letter ends a run: each base takes its own thirty.
        MarksCase{"RunsOfThirtyOnEachLetter", withMarks(withMarks(withMarks("a", 30) + "b", 30) + "c", 30),
                  withMarks(withMarks(withMarks("a", 30) + "b", 30) + "c", 30), ""},
        // Marks of every kind count alike: nonspacing, spacing, enclosing and the other non-starters.
        MarksCase{"MarksOfEveryKind", withMarks("ka ", 40, U"\u0301\u0903\u20DD\uFF9E\u05B4"),
                  withMarks("ka ", 30, U"\u0301\u0903\u20DD\uFF9E\u05B4"),
                  "A text's run of 40 combining marks in a row is shown as its first 30"},
        // Each character is shaped alone when letters are spaced: a mark left out takes no space either.
        MarksCase{"SpacedLetters", withMarks("ab", 100) + "cd", withMarks("ab", 30) + "cd",
                  "A text's run of 100 combining marks in a row is shown as its first 30", 3.0},
        MarksCase{"WrappedAmongWords", "one two " + withMarks("three", 5000) + " four five six",
                  "one two " + withMarks("three", 30) + " four five six",
                  "A text's run of 5000 combining marks in a row is shown as its first 30", 0.0, 90.0},
        // The shaper takes the invisible characters among marks into their run: each counts as a mark
        // does, and none starts a new run.
        MarksCase{"WordJoinersBetweenAccents", withMarks("a", 16000, U"\u0301\u2060"),
                  withMarks("a", 30, U"\u0301\u2060"),
                  "A text's run of 16000 combining marks and invisible characters in a row is shown as its "
                  "first 30"},
        MarksCase{"ZeroWidthNonJoiners", withMarks("a", 2001, U"\u0301\u200C") + "b",
                  withMarks("a", 30, U"\u0301\u200C") + "b",
                  "A text's run of 2001 combining marks and invisible characters in a row is shown as its "
                  "first 30"},
        MarksCase{"SoftHyphens", withMarks("a", 2000, U"\u00AD\u0301"), withMarks("a", 30, U"\u00AD\u0301"),
                  "A text's run of 2000 combining marks and invisible characters in a row is shown as its "
                  "first 30"},
        MarksCase{"MongolianVowelSeparators", withMarks("a", 2000, U"\u0301\u180E"),
                  withMarks("a", 30, U"\u0301\u180E"),
                  "A text's run of 2000 combining marks and invisible characters in a row is shown as its "
                  "first 30"},
        MarksCase{"ByteOrderMarks", withMarks("a", 2000, U"\u0301\uFEFF"),
                  withMarks("a", 30, U"\u0301\uFEFF"),
                  "A text's run of 2000 combining marks and invisible characters in a row is shown as its "
                  "first 30"},
        MarksCase{"ZeroWidthSpacesAmongWords", "one " + withMarks("two", 3000, U"\u0301\u200B") + " three",
                  "one " + withMarks("two", 30, U"\u0301\u200B") + " three",
                  "A text's run of 3000 combining marks and invisible characters in a row is shown as its "
                  "first 30",
                  0.0, 90.0},
        // Joiners, bidirectional controls and tags count alike, marks or none.
        MarksCase{"InvisiblesOfEveryKind", withMarks("ka ", 40, U"\u200D\u202E\u2066\U000E0041\u034F"),
                  withMarks("ka ", 30, U"\u200D\u202E\u2066\U000E0041\u034F"),
                  "A text's run of 40 combining marks and invisible characters in a row is shown as its "
                  "first 30"},
        MarksCase{"InvisiblesAlone", withMarks("a", 5000, U"\u2060") + "b",
                  withMarks("a", 30, U"\u2060") + "b",
                  "A text's run of 5000 invisible characters in a row is shown as its first 30"},
        MarksCase{"ThirtyWithInvisibles", withMarks("a", 30, U"\u0301\u200B") + "b",
                  withMarks("a", 30, U"\u0301\u200B") + "b", ""},
        // The Hangul fillers are letters the font draws with a width: no run of them is cut, and each
        // ends a run of marks.
        MarksCase{"HangulFillers", withMarks("a", 40, U"\u3164") + "b", withMarks("a", 40, U"\u3164") + "b",
                  ""},
        MarksCase{"FillersOfEveryKind", withMarks("a", 40, U"\u115F\u1160\u3164\uFFA0"),
                  withMarks("a", 40, U"\u115F\u1160\u3164\uFFA0"), ""},
        MarksCase{"AccentsBetweenFillers", withMarks("a", 80, U"\u0301\u3164"),
                  withMarks("a", 80, U"\u0301\u3164"), ""},
        MarksCase{"AccentsAfterFillers", withMarks(withMarks("a", 40, U"\u3164"), 40),
                  withMarks(withMarks("a", 40, U"\u3164"), 30),
                  "A text's run of 40 combining marks in a row is shown as its first 30"}),
    [](const auto& info) { return std::string(info.param.name); });

struct RunCharacterCase {
    const char* name;
    char32_t code;
    // It draws something: a run of it is never cut.
    bool drawn;
};

void PrintTo(const RunCharacterCase& c, std::ostream* os) {
    *os << c.name;
}

class TextFieldRunCharacterTest : public TextFieldTest,
                                  public ::testing::WithParamInterface<RunCharacterCase> {};

// Only marks and the characters that draw nothing count in a run: forty of a character the font draws
// with a width take forty times its room, where forty that draw nothing are cut to thirty.
TEST_P(TextFieldRunCharacterTest, FortyInARowAreCutOnlyWhenTheyDrawNothing) {
    const RunCharacterCase& c = GetParam();
    const std::u32string code(1, c.code);
    qvtest::TraceLines trace;
    const double bare = field("a")->get_textWidth();
    const double one = field(withMarks("a", 1, code))->get_textWidth() - bare;
    const double forty = field(withMarks("a", 40, code))->get_textWidth() - bare;
    const double thirty = field(withMarks("a", 30, code))->get_textWidth() - bare;
    if (c.drawn) {
        EXPECT_GT(one, 0.0);
        EXPECT_NEAR(forty, 40 * one, 1.0);
        EXPECT_TRUE(trace.lines.empty());
    } else {
        EXPECT_DOUBLE_EQ(forty, thirty);
        EXPECT_EQ(trace.lines.size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Characters, TextFieldRunCharacterTest,
                         ::testing::Values(RunCharacterCase{"HangulFiller", 0x3164, true},
                                           RunCharacterCase{"HangulChoseongFiller", 0x115F, true},
                                           RunCharacterCase{"HangulJungseongFiller", 0x1160, true},
                                           RunCharacterCase{"HalfwidthHangulFiller", 0xFFA0, true},
                                           RunCharacterCase{"WordJoiner", 0x2060, false},
                                           RunCharacterCase{"ZeroWidthSpace", 0x200B, false},
                                           RunCharacterCase{"AcuteAccent", 0x0301, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Whether a mark is shown depends on the marks in a row before it, so an edit lays out again the lines
// that start within the thirty marks after it; lines broken inside a run of wide marks show it.
TEST_F(TextFieldTest, EditsInARunOfMarksLeaveTheLinesOfANewField) {
    // Wide marks alone, and wide marks with a joiner after each, which the run counts too.
    for (const std::u32string& marks : {std::u32string(U"\u0903"), std::u32string(U"\u0903\u2060")}) {
        SCOPED_TRACE(marks.size());
        auto f = field(withMarks("a", 70, marks));
        f->set_wordWrap(true);
        f->set_width(60.0);
        ASSERT_GT(f->get_numLines(), 3) << "the marks take no room: no line starts inside the run";
        const std::vector<std::function<void()>> edits = {
            [&] { f->replaceText(5, 6, "b"); },
            [&] { f->replaceText(5, 6, withMarks("", 1, marks)); },
            [&] { f->replaceText(2, 2, withMarks("", 12, marks)); },
            [&] { f->replaceText(3, 20, ""); },
            [&] { f->replaceText(7, 8, withMarks("", 1, U"\u200B")); },
            [&] { f->setTextFormat(TextFormat(std::string(), 27.0), 4, 6); },
            [&] { f->set_text("c" + f->get_text()); },
        };
        for (std::size_t i = 0; i < edits.size(); ++i) {
            edits[i]();
            ASSERT_TRUE(sameLayoutAsANewField(*f)) << "edit " << i;
        }
    }
}

std::string repeated(const std::string& part, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += part;
    return out;
}

struct AlikeCase {
    const char* name;
    // The text is this many times the part.
    std::string part;
    int times;
    // Lines end after a space: a line that could not take the next word.
    bool words;
    double letterSpacing = 0.0;
};

void PrintTo(const AlikeCase& c, std::ostream* os) {
    *os << c.name;
}

class TextFieldAlikeTest : public TextFieldTest, public ::testing::WithParamInterface<AlikeCase> {
protected:
    std::shared_ptr<TextField> wrapped(int times) {
        auto f = field(repeated(GetParam().part, times));
        TextFormat spacing;
        spacing.letterSpacing = GetParam().letterSpacing;
        f->setTextFormat(spacing);
        f->set_wordWrap(true);
        f->set_width(600.0);
        return f;
    }
    // The width of characters [begin, end) of `f` alone on a line of a field of their own.
    double widthAlone(TextField& f, int begin, int end) {
        std::string text;
        const std::vector<char32_t> chars = decodeUtf8(f.get_text());
        for (int i = begin; i < end; ++i)
            appendUtf8(text, chars[static_cast<std::size_t>(i)]);
        auto alone = field(text);
        TextFormat spacing;
        spacing.letterSpacing = GetParam().letterSpacing;
        alone->setTextFormat(spacing);
        return alone->get_textWidth();
    }
};

// A text of lines alike (letters with their accents, over and over) hands each line to the font once:
// twice the lines cost it less than a line more. Every line still ends where the font, given that line
// alone, says the next character or word no longer fits.
TEST_P(TextFieldAlikeTest, LinesAlikeAreShapedOnceAndEndWhereTheNextNoLongerFits) {
    auto half = wrapped(GetParam().times);
    auto f = wrapped(2 * GetParam().times);
    const double room = f->get_width() - 2 * TextField::GUTTER;
    const auto& lines = f->lines();
    ASSERT_GT(half->get_numLines(), 5);
    EXPECT_LT(f->get_measuredCharacters() - half->get_measuredCharacters(), lines[0].end - lines[0].begin);
    const std::vector<char32_t> chars = decodeUtf8(f->get_text());
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const TextField::Line& line = lines[i];
        int shown = line.end;
        while (shown > line.begin && chars[static_cast<std::size_t>(shown - 1)] == U' ')
            --shown;
        ASSERT_EQ(line.width, widthAlone(*f, line.begin, shown)) << "line " << i;
        ASSERT_LE(line.width, room) << "line " << i;
        int next = line.end + 1;
        if (GetParam().words)
            while (next < f->get_length() && chars[static_cast<std::size_t>(next)] != U' ')
                ++next;
        ASSERT_GT(widthAlone(*f, line.begin, next), room) << "line " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TextFieldAlikeTest,
    ::testing::Values(AlikeCase{"LettersWithThirtyAccents", withMarks("a", 30), 300, false},
                      AlikeCase{"AccentedWords", withMarks("ab", 3) + "c ", 300, true},
                      AlikeCase{"SpacedLettersWithThirtyAccents", withMarks("a", 30), 150, false, 2.0}),
    [](const auto& info) { return std::string(info.param.name); });

// The widths reused within one laying out are those of the characters and the face as they are then: an
// edit among lines alike, or another font under the same name, lays out as a new field would.
TEST_F(TextFieldTest, LinesAlikeEditedOrInAnotherFontAreThoseOfANewField) {
    auto f = field(repeated(withMarks("a", 30), 400));
    f->set_wordWrap(true);
    f->set_width(400.0);
    ASSERT_GT(f->get_numLines(), 10);
    const std::vector<std::function<void()>> edits = {
        [&] { f->replaceText(31 * 200, 31 * 200 + 1, "W"); },
        [&] { f->replaceText(31 * 150 + 5, 31 * 150 + 6, ""); },
        [&] { f->replaceText(31 * 100, 31 * 100, withMarks("m", 30)); },
        [&] { f->appendText(withMarks("a", 30)); },
        [&] {
            ASSERT_TRUE(Font::registerFont("Test Sans", kBold));
            f->set_width(401.0);
        },
        [&] { f->set_text(f->get_text().substr(0, f->get_text().size() / 2)); },
    };
    for (std::size_t i = 0; i < edits.size(); ++i) {
        edits[i]();
        ASSERT_TRUE(sameLayoutAsANewField(*f)) << "edit " << i;
    }
}

TEST(FontTest, NamesAndStylesComeFromTheFontData) {
    auto regular = Font::fromFile(kRegular);
    ASSERT_NE(regular, nullptr);
    EXPECT_EQ(regular->fontName, "DejaVu Sans");
    EXPECT_EQ(regular->fontStyle, FontStyle::REGULAR);
    auto bold = Font::fromFile(kBold);
    ASSERT_NE(bold, nullptr);
    EXPECT_EQ(bold->fontName, "DejaVu Sans Bold");
    EXPECT_EQ(bold->fontStyle, FontStyle::BOLD);
    EXPECT_EQ(Font::fromFile("/nonexistent.ttf"), nullptr);
    EXPECT_EQ(Font::fromBytes({1, 2, 3}), nullptr);
}

// A font file may be a link, as fonts installed by a package often are; only where it leads is judged.
TEST(FontTest, ReadsAFontThroughALinkAndNothingElseInAFontsPlace) {
    qvtest::TempDir dir("fontLinks");
    std::filesystem::create_symlink(kRegular, dir / "linked.ttf");
    std::filesystem::create_symlink("linked.ttf", dir / "linkToLink.ttf");
    std::filesystem::create_symlink("gone.ttf", dir / "dangling.ttf");
    std::filesystem::create_directory(dir / "folder.ttf");
    std::filesystem::create_symlink(dir / "folder.ttf", dir / "linkToFolder.ttf");
    for (const auto& [name, read] : std::vector<std::pair<std::string, bool>>{{"linked.ttf", true},
                                                                              {"linkToLink.ttf", true},
                                                                              {"dangling.ttf", false},
                                                                              {"folder.ttf", false},
                                                                              {"linkToFolder.ttf", false}}) {
        const auto font = Font::fromFile((dir / name).string());
        ASSERT_EQ(font != nullptr, read) << name;
        if (read) {
            EXPECT_EQ(font->fontName, "DejaVu Sans") << name;
        }
    }
}

TEST(FontTest, RegistryFindsByNameAndFallsBackToTheRegularFace) {
    ASSERT_TRUE(Font::registerFont(Font::fromFile(kRegular)));
    EXPECT_EQ(Font::find("DejaVu Sans", FontStyle::ITALIC)->fontStyle, FontStyle::REGULAR);
    EXPECT_EQ(Font::find("Other"), nullptr);
    EXPECT_FALSE(Font::registerFont(std::make_shared<Font>()));
    EXPECT_EQ(Font::enumerateFonts().size(), 1u);
    Font::reset();
    EXPECT_TRUE(Font::enumerateFonts().empty());
}

} // namespace
