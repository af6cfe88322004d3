#include "platform/text/CombiningMarks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

struct MarkCase {
    const char* name;
    char32_t code;
    bool mark;
};

class CombiningMarksTest : public ::testing::TestWithParam<MarkCase> {};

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

} // namespace
