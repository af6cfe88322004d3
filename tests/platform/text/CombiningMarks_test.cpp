/*
 * Pins down three predicates of platform::CombiningMarks: contains, isInvisible and continuesRun.
 * Two tables of hand-picked code points fix the expected answers of the first two, and a sweep
 * over the whole code range then holds continuesRun to the union of both. The tests share no state
 * and can run in any order. The sweep takes its expected value from the class itself, so a wrong
 * range in contains or isInvisible can show up only in the tables.
 */
#include "platform/text/CombiningMarks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ios>
#include <string>

namespace {

// Rows are brace-initialised by position, so the order of the fields matters.
struct MarkCase {
    // Becomes the last part of the test's name, so it must be unique within its table and made of
    // letters, digits or underscores.
    const char* name;
    // Not limited to valid Unicode: the row 0x110000 lies one past the last code point and must be
    // answered with false.
    char32_t code;
    bool mark;
};

class CombiningMarksTest : public ::testing::TestWithParam<MarkCase> {};

// Neighbouring rows catch a range that is off by one: 0x02FF is false and 0x0300 true at the lower
// end of the accents, 0x036F is true and 0x0370 false at the upper.
TEST_P(CombiningMarksTest, MarksAndNonStartersAttachEverythingElseStands) {
    EXPECT_EQ(platform::CombiningMarks::contains(GetParam().code), GetParam().mark);
}

INSTANTIATE_TEST_SUITE_P(
    Characters, CombiningMarksTest,
    ::testing::Values(
        // Nonspacing (Mn), spacing (Mc) and enclosing (Me) marks, at the ends of their runs too.
        MarkCase{"GraveAccent", 0x0300, true}, MarkCase{"AcuteAccent", 0x0301, true},
        MarkCase{"LastCombiningDiacritic", 0x036F, true}, MarkCase{"HebrewPoint", 0x05B4, true},
        MarkCase{"DevanagariVisarga", 0x0903, true}, MarkCase{"DevanagariVowelSignI", 0x093F, true},
        MarkCase{"EnclosingCircle", 0x20DD, true}, MarkCase{"CombiningKeycap", 0x20E3, true},
        MarkCase{"HalfMark", 0xFE20, true}, MarkCase{"VariationSelector", 0xFE0F, true},
        MarkCase{"MusicalStem", 0x1D165, true}, MarkCase{"SupplementaryVariationSelector", 0xE0100, true},
        MarkCase{"LastSupplementaryVariationSelector", 0xE01EF, true},
        // Non-starters outside the mark categories: half-width sound marks, which decompose to
        // combining ones.
        MarkCase{"HalfwidthVoicedSoundMark", 0xFF9E, true},
        MarkCase{"HalfwidthSemiVoicedSoundMark", 0xFF9F, true},
        // Characters that stand on their own, some right beside marks.
        MarkCase{"LetterA", U'a', false}, MarkCase{"Space", U' ', false}, MarkCase{"Break", U'\n', false},
        MarkCase{"ModifierLetterBeforeTheAccents", 0x02FF, false}, MarkCase{"GreekHeta", 0x0370, false},
        MarkCase{"DevanagariA", 0x0905, false}, MarkCase{"SpacingAcute", 0x00B4, false},
        MarkCase{"ZeroWidthJoiner", 0x200D, false}, MarkCase{"Katakana", 0x30AB, false},
        MarkCase{"HalfwidthKatakana", 0xFF76, false}, MarkCase{"Emoji", 0x1F600, false},
        MarkCase{"ReplacementCharacter", 0xFFFD, false}, MarkCase{"LastCodePoint", 0x10FFFF, false},
        MarkCase{"PastUnicode", 0x110000, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct InvisibleCase {
    const char* name;
    char32_t code;
    // The expected answer of isInvisible alone. False does not mean that the character ends a run:
    // 0x0301 is false here, yet continues a run as a mark.
    bool invisible;
};

class InvisibleCharactersTest : public ::testing::TestWithParam<InvisibleCase> {};

// A run goes on through the invisible characters (the default-ignorable code points) as through marks.
TEST_P(InvisibleCharactersTest, DefaultIgnorablesAreInvisibleAndContinueARun) {
    const InvisibleCase& c = GetParam();
    EXPECT_EQ(platform::CombiningMarks::isInvisible(c.code), c.invisible);
    // The table's flag is used here, not isInvisible, so this check stands apart from the one
    // above. For 0x0301 it expects false || true, for 0x200D true whatever contains says, and for
    // 'a' false || false.
    EXPECT_EQ(platform::CombiningMarks::continuesRun(c.code),
              c.invisible || platform::CombiningMarks::contains(c.code));
}

// The visible rows keep separate ranges from being merged: 0x200F and 0x202A are invisible, but
// 0x2010 and 0x2028 between them are not. A character may be true in both tables, as 0xFE0F is.
INSTANTIATE_TEST_SUITE_P(
    Characters, InvisibleCharactersTest,
    ::testing::Values(
        InvisibleCase{"SoftHyphen", 0x00AD, true}, InvisibleCase{"GraphemeJoiner", 0x034F, true},
        InvisibleCase{"ArabicLetterMark", 0x061C, true}, InvisibleCase{"KhmerVowelInherent", 0x17B5, true},
        InvisibleCase{"MongolianFreeVariationSelector", 0x180B, true},
        InvisibleCase{"MongolianVowelSeparator", 0x180E, true}, InvisibleCase{"ZeroWidthSpace", 0x200B, true},
        InvisibleCase{"ZeroWidthNonJoiner", 0x200C, true}, InvisibleCase{"ZeroWidthJoiner", 0x200D, true},
        InvisibleCase{"RightToLeftMark", 0x200F, true}, InvisibleCase{"LeftToRightEmbedding", 0x202A, true},
        InvisibleCase{"RightToLeftOverride", 0x202E, true}, InvisibleCase{"WordJoiner", 0x2060, true},
        InvisibleCase{"InvisiblePlus", 0x2064, true}, InvisibleCase{"UnassignedAmongThem", 0x2065, true},
        InvisibleCase{"PopDirectionalIsolate", 0x2069, true},
        InvisibleCase{"NominalDigitShapes", 0x206F, true}, InvisibleCase{"VariationSelector", 0xFE0F, true},
        InvisibleCase{"ByteOrderMark", 0xFEFF, true},
        InvisibleCase{"UnassignedBeforeTheSpecials", 0xFFF0, true},
        InvisibleCase{"ShorthandFormatOverlap", 0x1BCA0, true},
        InvisibleCase{"ShorthandFormatUpStep", 0x1BCA3, true},
        InvisibleCase{"MusicalBeginBeam", 0x1D173, true}, InvisibleCase{"MusicalEndPhrase", 0x1D17A, true},
        InvisibleCase{"LanguageTag", 0xE0001, true}, InvisibleCase{"TagLatinA", 0xE0041, true},
        InvisibleCase{"CancelTag", 0xE007F, true},
        InvisibleCase{"SupplementaryVariationSelector", 0xE0100, true},
        InvisibleCase{"LastOfTheirPlane", 0xE0FFF, true},
        // Characters that show, or that take room, some right beside the invisible ones.
        InvisibleCase{"LetterA", U'a', false}, InvisibleCase{"Space", U' ', false},
        InvisibleCase{"NoBreakSpace", 0x00A0, false}, InvisibleCase{"AcuteAccent", 0x0301, false},
        InvisibleCase{"HairSpace", 0x200A, false}, InvisibleCase{"Hyphen", 0x2010, false},
        InvisibleCase{"LineSeparator", 0x2028, false}, InvisibleCase{"NarrowNoBreakSpace", 0x202F, false},
        InvisibleCase{"SuperscriptZero", 0x2070, false}, InvisibleCase{"ArabicNumberSign", 0x0600, false},
        InvisibleCase{"AnnotationAnchor", 0xFFF9, false}, InvisibleCase{"ObjectReplacement", 0xFFFC, false},
        InvisibleCase{"AfterTheShorthandFormats", 0x1BCA4, false},
        InvisibleCase{"MusicalAccent", 0x1D17B, false}, InvisibleCase{"PastTheTags", 0xE1000, false},
        InvisibleCase{"LastCodePoint", 0x10FFFF, false}, InvisibleCase{"PastUnicode", 0x110000, false},
        // Default-ignorable, yet letters the shaper draws with the font's width for them.
        InvisibleCase{"HangulChoseongFiller", 0x115F, false},
        InvisibleCase{"HangulJungseongFiller", 0x1160, false}, InvisibleCase{"HangulFiller", 0x3164, false},
        InvisibleCase{"HalfwidthHangulFiller", 0xFFA0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The run's answer is kept in a table for the first plane: it must say what the ranges say, at every
// code point, the edges of each plane included.
TEST(CombiningMarksRun, EveryCodePointContinuesARunExactlyWhenItIsAMarkOrInvisible) {
    // The bound is inclusive, so the loop also tries 0x110000, just past the last code point.
    // Surrogate values are tried too, since the predicates take plain numbers.
    for (char32_t code = 0; code <= 0x110000; ++code) {
        const bool expected =
            platform::CombiningMarks::contains(code) || platform::CombiningMarks::isInvisible(code);
        // ASSERT stops at the first mismatch, where EXPECT could report over a million. The cast
        // makes the code print as a hexadecimal number: a failure at 0x0301 reads U+301.
        ASSERT_EQ(platform::CombiningMarks::continuesRun(code), expected)
            << "U+" << std::hex << static_cast<std::uint32_t>(code);
    }
}

} // namespace
