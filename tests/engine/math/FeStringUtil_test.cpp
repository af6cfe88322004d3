/*
 * Checks text helpers that turn numbers, times, money, byte counts, arrays, bitmaps and objects
 * into strings, and a few that parse lists back into numbers. Most tests walk a table of inputs
 * and exact texts, so cutting, rounding and separators are fixed to the character. The debug
 * string tests also touch shared state: label pairs come from a static pool and go back to it
 * during formatting, and the decimals follow the global debugger when one is set.
 */
#include "engine/math/FeStringUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine/core/base/FeG.h"
#include "engine/debug/DebuggerFrontEnd.h"
#include "engine/math/FePoint.h"
#include "engine/math/FePool.h"
#include "platform/drawing/BitmapData.h"

using feather::FeStringUtil;
using feather::LabelValuePair;

namespace {

TEST(FeStringUtil, DebugStringRoundsNumbersAndReturnsEveryPair) {
    auto& pool = LabelValuePair::_pool();
    // Fills the pool so that the largest call below, with four pairs at once, needs no new ones.
    // Pairs created on demand would make the pool longer afterwards and upset the comparison with
    // before.
    pool.preAllocate(4);
    const int32_t before = pool.get_length();
    EXPECT_EQ(FeStringUtil::getDebugString({LabelValuePair::weak("x", 1), LabelValuePair::weak("y", 2.5)}),
              "(x: 1 | y: 2.5)");
    // With no debugger set, numbers keep three decimals, so 0.123456 becomes 0.123.
    EXPECT_EQ(
        FeStringUtil::getDebugString({LabelValuePair::weak("v", 0.123456), LabelValuePair::weak("n", nullptr),
                                      LabelValuePair::weak("b", true), LabelValuePair::weak("s", "title")}),
        "(v: 0.123 | n: null | b: true | s: title)");
    EXPECT_EQ(pool.get_length(), before);
    EXPECT_EQ(FeStringUtil::getDebugString({LabelValuePair::weak("name", "title")}), "(name: title)");
}

TEST(FeStringUtil, DebugStringReadsTheDebuggersPrecisionEachTime) {
    feather::FeG::debugger = std::make_shared<feather::DebuggerFrontEnd>();
    feather::FeG::debugger->precision = 1;
    // One decimal turns 0.25 into 0.3, a half rounded up. The change to three below takes effect
    // at once, so the precision is not cached.
    EXPECT_EQ(FeStringUtil::getDebugString({LabelValuePair::weak("v", 0.25)}), "(v: 0.3)");
    feather::FeG::debugger->precision = 3;
    EXPECT_EQ(FeStringUtil::getDebugString({LabelValuePair::weak("v", 0.25)}), "(v: 0.25)");
    // The debugger is global, and leaving it set would let its precision reach the other debug
    // string tests.
    feather::FeG::debugger.reset();
}

TEST(FeStringUtil, DebugStringShowsObjectsByTheirText) {
    feather::FePoint* p = feather::FePoint::get(1.5, -2);
    EXPECT_EQ(FeStringUtil::getDebugString({LabelValuePair::weak("p", p)}), "(p: (x: 1.5 | y: -2))");
    p->put();
}

TEST(FeStringUtil, LabelValuePairDestroyClearsBothFields) {
    // This pair is not passed to getDebugString, which would have returned it to the pool, so the
    // test has to put it back itself.
    LabelValuePair* pair = LabelValuePair::weak("a", 3);
    pair->destroy();
    EXPECT_EQ(pair->label, "");
    EXPECT_TRUE(pair->value.isNull());
    pair->put();
    pair->put(); // a second put finds it already free and changes nothing
}

// 0.1 + 0.2 is stored as slightly more than 0.3, yet prints as 0.3: the text keeps fewer digits
// than a double can hold. Non-finite values have fixed words.
TEST(FeStringUtil, FloatText) {
    const struct {
        double v;
        const char* text;
    } cases[] = {{1.5, "1.5"},    {2.0, "2"},   {0.1 + 0.2, "0.3"},     {-0.5, "-0.5"},
                 {1e21, "1e+21"}, {NAN, "NaN"}, {INFINITY, "Infinity"}, {-INFINITY, "-Infinity"}};
    for (const auto& c : cases)
        EXPECT_EQ(FeStringUtil::floatToString(c.v), c.text);
}

TEST(FeStringUtil, TimeAndTicks) {
    EXPECT_EQ(FeStringUtil::formatTicks(0, 1500), "1.5s");
    EXPECT_EQ(FeStringUtil::formatTicks(1500, 0), "1.5s");
    EXPECT_EQ(FeStringUtil::formatTicks(1000, 4000), "3s");
    // The span is 4294967295 ms, too large for a signed 32-bit integer, so the difference has to
    // be taken in a wider type. The order of the two ticks does not matter.
    EXPECT_EQ(FeStringUtil::formatTicks(INT32_MIN, INT32_MAX), "4294967.295s");
    // Fractions are cut, not rounded: 59.999 stays 0:59 or 0:59.99 and does not tip over to 1:00.
    // Minutes are not folded into hours, so 3600 seconds read 60:00, and seconds below ten get a
    // leading zero.
    const struct {
        double s;
        bool ms;
        const char* text;
    } times[] = {{75.5, false, "1:15"},    {75.5, true, "1:15.50"},  {5, false, "0:05"},
                 {3600, false, "60:00"},   {65.25, true, "1:05.25"}, {59.999, false, "0:59"},
                 {59.999, true, "0:59.99"}};
    for (const auto& t : times)
        EXPECT_EQ(FeStringUtil::formatTime(t.s, t.ms), t.text) << t.s;
}

TEST(FeStringUtil, Money) {
    // Amounts are cut towards zero: 1.15 is stored just below its decimal value and gives 1.14,
    // and -2.5 without decimals gives -2. A false english flag swaps the roles of comma and point.
    // Groups inside a number keep their zeros, as in 1,005.00, and 5e12 shows that the whole part
    // may exceed 32 bits.
    const struct {
        double amount;
        bool decimals, english;
        const char* text;
    } cases[] = {{1234567.891, true, true, "1,234,567.89"},
                 {1000.5, true, true, "1,000.50"},
                 {0.5, true, true, "0.50"},
                 {7, true, true, "7.00"},
                 {1.05, true, true, "1.05"},
                 {-2.5, false, true, "-2"},
                 {1234.5, true, false, "1.234,50"},
                 {0, true, true, "0.00"},
                 {999, true, true, "999.00"},
                 {1000, true, true, "1,000.00"},
                 {1000000, true, true, "1,000,000.00"},
                 {12345.678, false, true, "12,345"},
                 {1.15, true, true, "1.14"},
                 {1005, true, true, "1,005.00"},
                 {5e12, false, true, "5,000,000,000,000"}};
    for (const auto& c : cases)
        EXPECT_EQ(FeStringUtil::formatMoney(c.amount, c.decimals, c.english), c.text) << c.amount;
}

TEST(FeStringUtil, Bytes) {
    // The unit goes up at each factor of 1024, so 1023 stays in bytes and 1536 becomes 1.5kB, or
    // 2kB with no decimals. PB is the last unit, so a larger amount keeps its big number, 2048PB.
    const struct {
        double bytes;
        int32_t precision;
        const char* text;
    } cases[] = {{500, 2, "500Bytes"},   {1536, 2, "1.5kB"},
                 {1048576, 2, "1MB"},    {1099511627776.0, 2, "1TB"},
                 {1023, 2, "1023Bytes"}, {1024, 2, "1kB"},
                 {1536, 0, "2kB"},       {1024.0 * 1024 * 1024 * 1024 * 1024 * 2048, 2, "2048PB"}};
    for (const auto& c : cases)
        EXPECT_EQ(FeStringUtil::formatBytes(c.bytes, c.precision), c.text) << c.bytes;
}

TEST(FeStringUtil, SmallTextOperations) {
    EXPECT_EQ(FeStringUtil::filterDigits("a1b2c3"), "123");
    EXPECT_EQ(FeStringUtil::filterDigits("abc"), "");
    EXPECT_TRUE(FeStringUtil::isNullOrEmpty(std::nullopt));
    EXPECT_TRUE(FeStringUtil::isNullOrEmpty(std::string()));
    EXPECT_FALSE(FeStringUtil::isNullOrEmpty(std::string(" ")));
    EXPECT_EQ(FeStringUtil::insert("abc", 1, "X"), "aXbc");
    // An index past the end appends instead of failing.
    EXPECT_EQ(FeStringUtil::insert("abc", 99, "X"), "abcX");
    // Both occurrences of "an" go, leaving "ba"; an empty pattern leaves the text as it is.
    EXPECT_EQ(FeStringUtil::remove("banana", "an"), "ba");
    EXPECT_EQ(FeStringUtil::remove("banana", ""), "banana");
    EXPECT_TRUE(FeStringUtil::contains("banana", "nan"));
    EXPECT_TRUE(FeStringUtil::contains("banana", ""));
    EXPECT_FALSE(FeStringUtil::contains("banana", "x"));

    std::vector<std::string> fruit{"banana", "Apple", "cherry"};
    EXPECT_EQ(FeStringUtil::sortAlphabetically(fruit),
              (std::vector<std::string>{"Apple", "banana", "cherry"}));

    const std::vector<feather::FeDebugValue> mixed{1, 2.5, "x", nullptr};
    EXPECT_EQ(FeStringUtil::formatArray(&mixed), "1, 2.5, x, null");
    // A null array gives an empty text, while a null element inside an array prints as null.
    EXPECT_EQ(FeStringUtil::formatArray(nullptr), "");
    // Only the keys are listed; the values play no part.
    EXPECT_EQ(FeStringUtil::formatStringMap(std::map<std::string, int>{{"a", 1}, {"b", 2}}), "a, b");
    EXPECT_EQ(FeStringUtil::formatStringMap(std::map<std::string, int>{}), "");

    EXPECT_EQ(FeStringUtil::htmlFormat("Hi", 12, std::string("FFFFFF"), true, true),
              "<i><b><font size='12' color='#FFFFFF'>Hi</font></b></i>");
    // Without a colour the text falls back to white. The colour is passed without its leading #,
    // which the formatter adds.
    EXPECT_EQ(FeStringUtil::htmlFormat("x", 9, std::nullopt, false, false, true),
              "<u><font size='9' color='#FFFFFF'>x</font></u>");

    EXPECT_EQ(FeStringUtil::getDomain("https://www.example.com:8080/a/b"), "example.com");
    EXPECT_EQ(FeStringUtil::getDomain("file:///tmp/x"), "local");
}

TEST(FeStringUtil, NumberLists) {
    // Each item is read as far as it makes sense: x gives 0, 12abc gives 12, and 0x1F is read as
    // hexadecimal 31. Empty text gives no list at all, not an empty one.
    EXPECT_EQ(FeStringUtil::toIntArray(std::string("1,2,x")), (std::vector<int32_t>{1, 2, 0}));
    EXPECT_EQ(FeStringUtil::toIntArray(std::string(" -7, 0x1F,12abc")), (std::vector<int32_t>{-7, 31, 12}));
    EXPECT_FALSE(FeStringUtil::toIntArray(std::string()).has_value());
    EXPECT_FALSE(FeStringUtil::toIntArray(std::nullopt).has_value());
    EXPECT_EQ(FeStringUtil::toFloatArray(std::string("1.5, 2")), (std::vector<double>{1.5, 2}));
    // Unreadable items become NaN here, not 0 as in the integer list. The unfinished exponent in
    // -.5e is dropped, leaving -0.5, and the word inf is not accepted as a number.
    const auto odd = FeStringUtil::toFloatArray(std::string("x,1e3,-.5e,inf"));
    ASSERT_TRUE(odd.has_value());
    EXPECT_TRUE(std::isnan((*odd)[0]));
    EXPECT_EQ((*odd)[1], 1000);
    EXPECT_EQ((*odd)[2], -0.5);
    EXPECT_TRUE(std::isnan((*odd)[3]));
    EXPECT_FALSE(FeStringUtil::toFloatArray(std::string()).has_value());
}

TEST(FeStringUtil, ArrayToCsv) {
    // Five values at width 2 make two full rows; the fifth is left out. A width of 0 gives empty
    // text.
    EXPECT_EQ(FeStringUtil::arrayToCSV({1, 0, 1, 1, 2}, 2), "1, 0\n1, 1");
    EXPECT_EQ(FeStringUtil::arrayToCSV({1, 0, 1, 1, 2}, 2, true), "0, 1\n0, 0");
    EXPECT_EQ(FeStringUtil::arrayToCSV({}, 3), "");
    EXPECT_EQ(FeStringUtil::arrayToCSV({1, 2}, 0), "");
}

TEST(FeStringUtil, BitmapToCsv) {
    auto bitmap = std::make_shared<platform::BitmapData>(2, 1);
    // Black counts as filled and becomes 1, white becomes 0, and the invert flag swaps them.
    bitmap->setPixel32(0, 0, 0xFF000000u);
    bitmap->setPixel32(1, 0, 0x00FFFFFFu); // alpha plays no part
    EXPECT_EQ(FeStringUtil::bitmapToCSV(bitmap), "1, 0");
    EXPECT_EQ(FeStringUtil::bitmapToCSV(bitmap, true), "0, 1");
    // A scale of 2 repeats each pixel twice across and twice down; the scale of -3 below acts like
    // 1.
    EXPECT_EQ(FeStringUtil::bitmapToCSV(bitmap, false, 2), "1, 1, 0, 0\n1, 1, 0, 0");
    EXPECT_EQ(FeStringUtil::bitmapToCSV(bitmap, false, -3), "1, 0");
    // With a colour map the output is the index of each pixel's colour in it: black is entry 0,
    // white entry 1. The call also strips the alpha from the caller's entries in place.
    std::vector<int32_t> map{static_cast<int32_t>(0xFF000000u), static_cast<int32_t>(0xFFFFFFFFu)};
    EXPECT_EQ(FeStringUtil::bitmapToCSV(bitmap, false, 1, &map), "0, 1");
    EXPECT_EQ(map, (std::vector<int32_t>{0x000000, 0xFFFFFF}));
    std::vector<int32_t> partial{0x123456};
    // Neither black nor white is in this map, so both give -1.
    EXPECT_EQ(FeStringUtil::bitmapToCSV(bitmap, false, 1, &partial), "-1, -1");
}

// imageToCSV takes a type instead of an object and reads the pixels from its bitmapData. Both
// pixels are opaque black here, hence 1, 1, or 0, 0 when inverted.
struct TwoPixelPicture {
    std::shared_ptr<platform::BitmapData> bitmapData =
        std::make_shared<platform::BitmapData>(2, 1, true, 0xFF000000u);
};

TEST(FeStringUtil, ImageToCsv) {
    EXPECT_EQ(FeStringUtil::imageToCSV<TwoPixelPicture>(), "1, 1");
    EXPECT_EQ(FeStringUtil::imageToCSV<TwoPixelPicture>(true), "0, 0");
}

TEST(FeStringUtil, ClassNames) {
    feather::FePoint* p = feather::FePoint::get();
    EXPECT_EQ(FeStringUtil::getClassName(p, true), "FePoint");
    EXPECT_EQ(FeStringUtil::getClassName(p), "feather.FePoint");
    EXPECT_TRUE(FeStringUtil::sameClassName(p, p));
    // The two arguments may be held differently, one by raw pointer and one by shared_ptr, since
    // the class names are what is compared.
    EXPECT_FALSE(FeStringUtil::sameClassName(p, std::make_shared<platform::BitmapData>(1, 1)));
    EXPECT_FALSE(FeStringUtil::getClassName(static_cast<feather::FePoint*>(nullptr)).has_value());
    p->put();
}

} // namespace
