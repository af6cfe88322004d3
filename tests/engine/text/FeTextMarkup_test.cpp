/*
 * Checks how marked-up text is turned into plain text plus format ranges, together with the small
 * alignment, border style and format types around it. The parser takes the rules in turn, removes
 * each rule's markers and records where its format applies, counted in characters of the final
 * text. Since removing one rule's markers moves the ranges found earlier, most cases here are
 * about those shifts.
 */
#include "engine/text/FeTextAlign.h"
#include "engine/text/FeTextBorderStyle.h"
#include "engine/text/FeTextMarkup.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace feather;

namespace {

// Makes a rule with its own fresh format object, so a range can be matched to its rule by
// comparing format pointers.
std::shared_ptr<FeTextFormatMarkerPair> rule(const std::string& marker) {
    return std::make_shared<FeTextFormatMarkerPair>(std::make_shared<FeTextFormat>(0xFF0000u), marker);
}

TEST(FeTextAlignTest, KnownWordsMapToThemselvesAndAnythingElseToLeft) {
    for (const char* word : {"left", "center", "right", "justify"}) {
        EXPECT_EQ(FeTextAlign::toPlatform(word), word);
        EXPECT_EQ(FeTextAlign::fromPlatform(word), word);
    }
    // Matching is case-sensitive: "Center" is unknown and falls back to left, as do an empty word
    // and a missing value.
    EXPECT_EQ(FeTextAlign::toPlatform(std::string("Center")), "left");
    EXPECT_EQ(FeTextAlign::toPlatform(std::string()), "left");
    EXPECT_EQ(FeTextAlign::fromPlatform(std::nullopt), "left");
}

TEST(FeTextBorderStyleTest, TextFormNamesTheConstant) {
    EXPECT_EQ(toString(FeTextBorderStyle::OUTLINE_FAST), "FeTextBorderStyle.OUTLINE_FAST");
    EXPECT_EQ(static_cast<int>(FeTextBorderStyle::SHADOW), 1);
}

TEST(FeTextFormatTest, LeavesFontAndSizeUnset) {
    FeTextFormat f(0x00FF00u, true);
    EXPECT_EQ(f.borderColor, 0u);
    // Font and size stay empty optionals, which differs from being set to an empty name or to
    // zero.
    EXPECT_FALSE(f.format->font.has_value());
    EXPECT_FALSE(f.format->size.has_value());
    EXPECT_EQ(f.format->color, 0x00FF00u);
    EXPECT_EQ(f.format->bold, true);
    EXPECT_FALSE(f.format->italic.has_value());
}

TEST(FeTextMarkupTest, OneMarkedWordBecomesOneRange) {
    auto r = rule("*");
    auto result = FeTextMarkup::parse("Hello *world* again", {r});
    EXPECT_EQ(result.text, "Hello world again");
    ASSERT_EQ(result.stretches.size(), 1u);
    EXPECT_EQ(result.stretches[0].format, r->format);
    // The opening marker stands at 6 and the closing one at 12. With the opening marker gone the
    // word covers 6 up to, but not including, 11.
    EXPECT_EQ(result.stretches[0].start, 6);
    EXPECT_EQ(result.stretches[0].end, 11);
}

// Removing the A markers first leaves "xyBzBwv" with A's range at 1 to 6. Removing the two B
// markers inside that range then pulls its end back to 4, and B's own range becomes 2 to 3.
TEST(FeTextMarkupTest, NestedRulesShiftEachOther) {
    auto a = rule("A");
    auto b = rule("B");
    auto result = FeTextMarkup::parse("xAyBzBwAv", {a, b});
    EXPECT_EQ(result.text, "xyzwv");
    ASSERT_EQ(result.stretches.size(), 2u);
    EXPECT_EQ(result.stretches[0].start, 1);
    EXPECT_EQ(result.stretches[0].end, 4);
    EXPECT_EQ(result.stretches[1].start, 2);
    EXPECT_EQ(result.stretches[1].end, 3);
}

TEST(FeTextMarkupTest, AnUnclosedMarkerRunsToTheEndAndShiftsNothingBehindIt) {
    auto a = rule("#");
    auto b = rule("_");
    auto result = FeTextMarkup::parse("_ab_ c#def", {a, b});
    EXPECT_EQ(result.text, "ab cdef");
    ASSERT_EQ(result.stretches.size(), 2u);
    EXPECT_EQ(result.stretches[0].start, 4); // the open stretch of '#'
    // The end -1 means "to the end of the text" and must not be shifted like a position. The start
    // does shift: '#' stood at 6, and the two '_' markers removed before it bring it to 4.
    EXPECT_EQ(result.stretches[0].end, -1);
    EXPECT_EQ(result.stretches[1].start, 0);
    EXPECT_EQ(result.stretches[1].end, 2);
}

TEST(FeTextMarkupTest, CountsCharactersNotBytes) {
    auto result = FeTextMarkup::parse("éé*ü*", {rule("*")});
    EXPECT_EQ(result.text, "ééü");
    ASSERT_EQ(result.stretches.size(), 1u);
    // Each accented letter takes two bytes in UTF-8, so the marker is at byte 4 but at character
    // 2.
    EXPECT_EQ(result.stretches[0].start, 2);
    EXPECT_EQ(result.stretches[0].end, 3);
}

TEST(FeTextMarkupTest, RulesWithoutMarkerOrFormatOrOccurrenceAreSkipped) {
    auto noFormat = std::make_shared<FeTextFormatMarkerPair>(nullptr, "*");
    auto result = FeTextMarkup::parse("a*b*c", {rule(""), noFormat, rule("%")});
    EXPECT_EQ(result.text, "abc"); // the marker of a rule without format is still removed
    EXPECT_TRUE(result.stretches.empty());
}

} // namespace
