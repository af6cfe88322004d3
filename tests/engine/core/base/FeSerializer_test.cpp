#include "engine/core/base/FeSerializer.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/base/FeError.h"
#include "engine/core/base/KeyedHash.h"
#include "engine/core/base/TextTable.h"
#include "tests/support/StdHashTexts.h"

using feather::FeSerializer;
using Json = nlohmann::ordered_json;

namespace {

const char* const kManifest =
    "aoy2:idy5:a.pngy4:pathy14:assets%2Fa.pngy4:typey5:IMAGEgoR0y5:b.oggR2y14:assets%2Fb.ogg"
    "R4y5:SOUNDgh";

Json manifest() {
    Json list = Json::array();
    list.push_back(Json{{"id", "a.png"}, {"path", "assets/a.png"}, {"type", "IMAGE"}});
    list.push_back(Json{{"id", "b.ogg"}, {"path", "assets/b.ogg"}, {"type", "SOUND"}});
    return list;
}

std::string errorOf(const std::string& text) {
    try {
        FeSerializer::unserialize(text);
    } catch (const feather::Error& e) {
        return e.what();
    }
    return "";
}

} // namespace

TEST(FeSerializer, WritesTheManifestExactlyAndReadsItBack) {
    EXPECT_EQ(FeSerializer::serialize(manifest()), kManifest);
    EXPECT_EQ(FeSerializer::unserialize(kManifest), manifest());
    // A slash has no special meaning to the reader.
    EXPECT_EQ(FeSerializer::unserialize("oy4:pathy12:assets/a.pngg")["path"], "assets/a.png");
}

struct WriteCase {
    Json value;
    const char* text;
};
void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.text;
}
class SerializerWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(SerializerWrite, WritesTokens) {
    EXPECT_EQ(FeSerializer::serialize(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SerializerWrite,
    ::testing::Values(WriteCase{nullptr, "n"}, WriteCase{true, "t"}, WriteCase{false, "f"}, WriteCase{0, "z"},
                      WriteCase{-12, "i-12"}, WriteCase{2147483647, "i2147483647"}, WriteCase{1.5, "d1.5"},
                      WriteCase{0.3, "d0.3"}, WriteCase{1e300, "d1e+300"}, WriteCase{0.0001, "d0.0001"},
                      WriteCase{300000.0, "d300000"}, WriteCase{4294967296LL, "d4294967296"},
                      WriteCase{std::nan(""), "k"}, WriteCase{-INFINITY, "m"}, WriteCase{INFINITY, "p"},
                      WriteCase{"a b+c", "y9:a%20b%2Bc"}, WriteCase{"\xc3\xa9~", "y9:%C3%A9%7E"},
                      WriteCase{Json::array({1, nullptr, nullptr, nullptr, 2, nullptr}), "ai1u3i2nh"},
                      WriteCase{Json::array({"x", "x", Json{{"x", "x"}}}), "ay1:xR0oR0R0gh"},
                      WriteCase{Json::object(), "og"}, WriteCase{Json::array(), "ah"}));

// Numbers that fifteen significant digits cannot hold are written with the fewest more (16 or 17) that
// give the same double back, so a saved record does not change a value when it is read again; those
// that fifteen hold keep that form.
struct ExactCase {
    double value;
    const char* text;
};
void PrintTo(const ExactCase& c, std::ostream* os) {
    *os << c.text;
}
class SerializerExactFloat : public ::testing::TestWithParam<ExactCase> {};

TEST_P(SerializerExactFloat, ReadsBackToTheSameDouble) {
    const std::string text = FeSerializer::serialize(GetParam().value);
    EXPECT_EQ(text, GetParam().text);
    const Json back = FeSerializer::unserialize(text);
    ASSERT_TRUE(back.is_number_float()) << text;
    const double got = back.get<double>();
    EXPECT_EQ(std::memcmp(&got, &GetParam().value, sizeof got), 0) << text;
}

INSTANTIATE_TEST_SUITE_P(Table, SerializerExactFloat,
                         ::testing::Values(ExactCase{0.4294967242949672966, "d0.42949672429496727"},
                                           ExactCase{0.1 + 0.2, "d0.30000000000000004"},
                                           ExactCase{1.0 / 3.0, "d0.3333333333333333"},
                                           ExactCase{-2.0 / 3.0, "d-0.6666666666666666"},
                                           ExactCase{1234567890123456.0, "d1234567890123456"},
                                           ExactCase{9007199254740993.0,
                                                     "d9007199254740992"}, // the double nearest to it
                                           ExactCase{1.7976931348623157e308, "d1.7976931348623157e+308"},
                                           ExactCase{2.2250738585072014e-308, "d2.2250738585072014e-308"},
                                           ExactCase{0.1, "d0.1"}, ExactCase{-0.0, "d-0"}));

struct ReadCase {
    const char* text;
    Json value;
};
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.text;
}
class SerializerRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(SerializerRead, ReadsTokens) {
    Json got = FeSerializer::unserialize(GetParam().text);
    if (GetParam().value.is_number_float() && std::isnan(GetParam().value.get<double>())) {
        ASSERT_TRUE(got.is_number_float());
        EXPECT_TRUE(std::isnan(got.get<double>()));
    } else {
        EXPECT_EQ(got, GetParam().value) << GetParam().text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SerializerRead,
    ::testing::Values(ReadCase{"n", nullptr}, ReadCase{"z", 0}, ReadCase{"i-12", -12}, ReadCase{"i", 0},
                      ReadCase{"i4294967297", 1}, // digits wrap as 32-bit integers
                      ReadCase{"d2.5e1", 25.0}, ReadCase{"d", std::nan("")}, ReadCase{"k", std::nan("")},
                      ReadCase{"p", INFINITY}, ReadCase{"y3:a+b", "a b"}, ReadCase{"y3:%41", "A"},
                      ReadCase{"y4:%4g1", "@1"}, // a non-hex digit counts as 0
                      ReadCase{"y2:%4", "%4"}, ReadCase{"oy1:ai1R0i2g", Json{{"a", 2}}},
                      ReadCase{"oy3:keyi1y4:nextR0g", Json{{"key", 1}, {"next", "key"}}},
                      ReadCase{"ai1u3i2h", Json::array({1, nullptr, nullptr, nullptr, 2})},
                      ReadCase{"oi5ti-1fg", Json{{"5", true}, {"-1", false}}},
                      ReadCase{"od1.5tkfmng", Json{{"1.5", true}, {"NaN", false}, {"-Infinity", nullptr}}},
                      ReadCase{"ty99", true}, ReadCase{"anh", Json::array({nullptr})}));

struct ErrorCase {
    const char* text;
    const char* error;
};
void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << c.text;
}
class SerializerError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(SerializerError, RaisesExactText) {
    EXPECT_EQ(errorOf(GetParam().text), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SerializerError,
    ::testing::Values(
        ErrorCase{"", "Invalid char  at position 0"}, ErrorCase{"x", "Invalid char x at position 0"},
        ErrorCase{"ai1", "Invalid char  at position 3"}, ErrorCase{"ai1Q", "Invalid char Q at position 3"},
        ErrorCase{"y5:abc", "Invalid string length"}, ErrorCase{"y3abc", "Invalid string length"},
        ErrorCase{"y-1:a", "Invalid string length"}, ErrorCase{"ay1:aR1h", "Invalid string reference"},
        ErrorCase{"R0", "Invalid string reference"}, ErrorCase{"R-1", "Invalid string reference"},
        ErrorCase{"oy1:ai1", "Invalid object"}, ErrorCase{"oni1g", "Invalid object key"},
        // class instances, enumerations and object references are refused
        ErrorCase{"cy3:Foog", "Invalid char c at position 0"},
        ErrorCase{"wy3:Fooy3:Bar:0", "Invalid char w at position 0"},
        ErrorCase{"aar0h", "Invalid char r at position 2"},
        ErrorCase{"au2000000000h", "Invalid char u at position 1"}));

TEST(FeSerializer, RefusesNestingDeeperThanTheLimit) {
    const int within = FeSerializer::MAX_DEPTH;
    std::string ok = std::string(within, 'a') + std::string(within, 'h');
    EXPECT_NO_THROW(FeSerializer::unserialize(ok));
    std::string deep(200000, 'a');
    EXPECT_EQ(errorOf(deep), "Invalid object");
    std::string deepRecords;
    for (int i = 0; i < 100000; ++i)
        deepRecords += "oy1:k";
    EXPECT_EQ(errorOf(deepRecords), "Invalid object");
}

TEST(FeSerializer, RoundTripsNestedValues) {
    Json v = {{"campaignLocked", {false, true, true}},
              {"volume", 0.5},
              {"mute", false},
              {"nested", {{"list", {nullptr, nullptr, "x y", -7, 1e-9}}}}};
    EXPECT_EQ(FeSerializer::unserialize(FeSerializer::serialize(v)), v);
}

// Random and truncated inputs must end in a value or one of the reader's own errors, never anything else.
TEST(FeSerializer, FuzzedInputGivesValueOrItsOwnError) {
    std::mt19937 rng(20240611u);
    const std::string alphabet = "ntfzidkmpyRaouhg0123456789-:+%.eEAbc";
    const std::string valid = FeSerializer::serialize(
        Json{{"a", {1, nullptr, nullptr, 2.5, "x%y"}}, {"b", {{"c", true}}}, {"a2", "a"}});
    auto check = [](const std::string& text) {
        try {
            FeSerializer::unserialize(text);
        } catch (const feather::Error& e) {
            const std::string m = e.what();
            const bool known = m.rfind("Invalid char ", 0) == 0 || m == "Invalid string length" ||
                               m == "Invalid string reference" || m == "Invalid object" ||
                               m == "Invalid object key";
            EXPECT_TRUE(known) << m << " for " << text;
        }
    };
    for (std::size_t cut = 0; cut <= valid.size(); ++cut)
        check(valid.substr(0, cut));
    for (int i = 0; i < 3000; ++i) {
        std::string text;
        const int len = static_cast<int>(rng() % 40);
        for (int j = 0; j < len; ++j)
            text += alphabet[rng() % alphabet.size()];
        check(text);
        std::string mutated = valid;
        mutated[rng() % mutated.size()] = static_cast<char>(rng() % 256);
        check(mutated);
    }
}

namespace {

// A random value of the kinds a saved record holds: runs of nulls, repeated strings (written as
// references), any bytes in strings and keys, integers and floats of every size, nesting.
Json randomValue(std::mt19937& rng, int depth) {
    const std::vector<std::string> words = {"", "a", "x y", "volume", "%+/:", "\xff\xfe", "caf\xc3\xa9"};
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    switch (depth > 3 ? pick(6) : pick(8)) {
    case 0:
        return nullptr;
    case 1:
        return pick(2) == 1;
    case 2:
        return static_cast<int32_t>(rng());
    case 3: {
        // Any finite double, from its bits: most need all seventeen digits.
        double d = 0;
        do {
            const std::uint64_t bits = (static_cast<std::uint64_t>(rng()) << 32) | rng();
            std::memcpy(&d, &bits, sizeof d);
        } while (!std::isfinite(d));
        return d;
    }
    case 4:
        return words[static_cast<std::size_t>(pick(static_cast<int>(words.size())))];
    case 5: {
        std::string bytes;
        for (int i = pick(12); i > 0; --i)
            bytes += static_cast<char>(rng());
        return bytes;
    }
    case 6: {
        Json list = Json::array();
        for (int i = pick(8); i > 0; --i) {
            if (pick(3) == 0) {
                for (int n = pick(4); n > 0; --n)
                    list.push_back(nullptr);
            }
            list.push_back(randomValue(rng, depth + 1));
        }
        return list;
    }
    default: {
        Json record = Json::object();
        for (int i = pick(6); i > 0; --i)
            record[randomValue(rng, 9).dump(-1, ' ', false, Json::error_handler_t::replace)] =
                randomValue(rng, depth + 1);
        return record;
    }
    }
}

} // namespace

// Whatever the writer writes, the reader reads back as the same value, floats to the last bit.
TEST(FeSerializer, ReadsBackWhateverItWrites) {
    std::mt19937 rng(77u);
    for (int i = 0; i < 400; ++i) {
        const Json value = randomValue(rng, 0);
        const std::string text = FeSerializer::serialize(value);
        Json back;
        ASSERT_NO_THROW(back = FeSerializer::unserialize(text)) << text;
        ASSERT_EQ(back, value) << text;
    }
}

// Past the reader's budget for runs of nulls, the writer spells nulls out one by one.
TEST(FeSerializer, ReadsBackMoreNullsThanItsBudgetForRuns) {
    Json list = Json::array();
    for (long long i = 0; i < FeSerializer::MAX_NULL_RUN + 3; ++i)
        list.push_back(nullptr);
    list.push_back(1);
    list.push_back(nullptr);
    list.push_back(nullptr);
    EXPECT_EQ(FeSerializer::unserialize(FeSerializer::serialize(list)), list);
}

// One long string used again and again: written by reference while the copies stay within the
// reader's budget, in full after that; and a short text of many references is refused quickly.
TEST(FeSerializer, ReferencesToALongStringStayWithinTheBudget) {
    const std::string megabyte(1 << 20, 'q');
    Json list = Json::array();
    for (int i = 0; i < 66; ++i)
        list.push_back(megabyte);
    const std::string text = FeSerializer::serialize(list);
    EXPECT_LT(text.size(), 4u << 20);
    EXPECT_EQ(FeSerializer::unserialize(text), list);

    std::string attack = "ay" + std::to_string(megabyte.size()) + ":" + megabyte;
    for (int i = 0; i < 4000; ++i)
        attack += "R0";
    attack += "h";
    EXPECT_EQ(errorOf(attack), "Invalid string reference");
}

struct BoundCase {
    const char* name;
    Json value;
    // The whole text's length less the bound: at most 0 fits.
    int pastTheBound;
};

void PrintTo(const BoundCase& c, std::ostream* os) {
    *os << c.name;
}

class SerializerWithin : public ::testing::TestWithParam<BoundCase> {};

// The text within a bound is the whole text where it fits and nothing where it passes it by a byte,
// however the string that passes it is written: in full, escaped, or as a reference to one written
// before whose own bytes would not fit again.
TEST_P(SerializerWithin, GivesTheWholeTextOnlyWithinItsBound) {
    const std::string whole = FeSerializer::serialize(GetParam().value);
    const std::size_t bound = whole.size() - static_cast<std::size_t>(GetParam().pastTheBound);
    const std::optional<std::string> within = FeSerializer::serializeWithin(GetParam().value, bound);
    if (GetParam().pastTheBound <= 0) {
        ASSERT_TRUE(within.has_value());
        EXPECT_EQ(*within, whole);
    } else {
        EXPECT_FALSE(within.has_value());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SerializerWithin,
    ::testing::Values(
        BoundCase{"LongStringAtTheBound", Json::array({std::string(5000, 'x')}), 0},
        BoundCase{"LongStringABytePast", Json::array({std::string(5000, 'x')}), 1},
        BoundCase{"LongStringFarPast", Json::array({std::string(5000, 'x')}), 4000},
        BoundCase{"EscapedStringABytePast", Json::array({std::string(2000, '#')}), 1},
        BoundCase{"EscapedStringFarPast", Json::array({std::string(2000, '#')}), 4000},
        BoundCase{"ReferenceAtTheBound", Json::array({std::string(5000, 'x'), std::string(5000, 'x')}), 0},
        BoundCase{"ReferenceABytePast", Json::array({std::string(5000, 'x'), std::string(5000, 'x')}), 1},
        BoundCase{"KeyFarPast", Json{{std::string(5000, 'k'), 1}}, 4000}),
    [](const auto& info) { return std::string(info.param.name); });

// Many keys are read as they come, in order; a repeated key keeps its first place and its last value.
TEST(FeSerializer, ReadsARecordOfManyKeys) {
    std::string text = "o";
    for (int i = 0; i < 80000; ++i)
        text += "y" + std::to_string(std::to_string(i).size() + 1) + ":k" + std::to_string(i) + "i" +
                std::to_string(i + 1);
    text += "y2:k5z";
    text += "g";
    const Json record = FeSerializer::unserialize(text);
    ASSERT_EQ(record.size(), 80000u);
    EXPECT_EQ(record.begin().key(), "k0");
    EXPECT_EQ((--record.end()).key(), "k79999");
    EXPECT_EQ(record["k5"], 0);
    EXPECT_EQ(record["k79999"], 80000);
}

// A list used as a key may hold bytes that are not UTF-8: the key is still made, never a failure of the
// JSON library; and any failure of the reader is one of its own errors.
TEST(FeSerializer, AListKeyWithBytesThatAreNotUtf8IsStillAKey) {
    Json record;
    ASSERT_NO_THROW(record = FeSerializer::unserialize("oay3:%FFhi1g"));
    ASSERT_EQ(record.size(), 1u);
    EXPECT_EQ(record.begin().key(), "[\"\xEF\xBF\xBD\"]");
    EXPECT_EQ(record.begin().value(), 1);
}

// Texts that the standard library's hash cannot tell apart, beside ordinary ones: each written in full
// once, as it is written alone, and by its number after, as any other text.
TEST(FeSerializer, WritesTextsOfOneStdHashOnceAndByNumberAfter) {
    const std::vector<std::string> aimed = qvtest::textsOfOneStdHash(64);
    const std::vector<std::string> ordinary = qvtest::textsOfTheirOwnStdHash(64);
    Json texts = Json::array();
    std::string expected = "oy5:textsa";
    for (std::size_t i = 0; i < aimed.size(); ++i)
        for (const std::string& text : {aimed[i], ordinary[i]}) {
            texts.push_back(text);
            expected += FeSerializer::serialize(text);
        }
    // The record's key is the first text written: the list's begin at 1.
    const std::size_t written = texts.size();
    for (std::size_t i = 0; i < written; i += 3) {
        const Json again = texts[i];
        texts.push_back(again);
        expected += "R" + std::to_string(i + 1);
    }
    expected += "hg";
    const Json record{{"texts", texts}};
    EXPECT_EQ(FeSerializer::serialize(record), expected);
    EXPECT_EQ(FeSerializer::unserialize(expected), record);
}

namespace {

struct KeysCase {
    const char* name;
    std::vector<std::string> (*keys)(std::size_t);
    feather::TextTable::Hash hash;
};

void PrintTo(const KeysCase& c, std::ostream* os) {
    *os << c.name;
}

class SerializerRecordKeys : public ::testing::TestWithParam<KeysCase> {};

std::uint64_t standardHash(std::string_view text) {
    return std::hash<std::string_view>()(text);
}

std::uint64_t keyedHash(std::string_view text) {
    return feather::KeyedHash::hash(text);
}

} // namespace

// A record of 4,096 keys, each with a value of its own, then every fifth key again, by reference, with
// another value: read back as written, each key at its first place with its last value, whether its
// keys are ordinary, share one value of the standard library's hash, or share one value of the hash its
// keys are found by (keys aimed at the process's key, were it known). And the work of finding them stays
// within the tables' bound, each key looked for in at most RUN slots and one descent of a tree, with as
// much again for their growth, where a table walking the keys of one hash compares each with all before it.
TEST_P(SerializerRecordKeys, ReadsEveryKeyInItsPlaceWithinTheBound) {
    constexpr std::size_t kKeys = 4096;
    const std::vector<std::string> keys = GetParam().keys(kKeys);
    // Built in order: the record's own lookups would walk its keys for each one added.
    std::vector<std::pair<std::string, Json>> pairs;
    for (std::size_t i = 0; i < keys.size(); ++i)
        pairs.emplace_back(keys[i], static_cast<int>(i) + 1);
    Json record(Json::object_t(pairs.begin(), pairs.end()));
    std::string text = FeSerializer::serialize(record);
    text.pop_back();
    // The keys are the only strings written, so the n-th key is the n-th in the reader's table.
    for (std::size_t i = 0; i < keys.size(); i += 5) {
        text += "R" + std::to_string(i) + "i-" + std::to_string(i);
        pairs[i].second = -static_cast<int>(i);
    }
    text += "g";
    const std::size_t lookups = kKeys + (kKeys + 4) / 5;
    record = Json(Json::object_t(pairs.begin(), pairs.end()));

    std::size_t steps = 0;
    EXPECT_EQ(FeSerializer::unserializeCounted(text, GetParam().hash, steps), record);
    const std::size_t perLookup = feather::TextTable::RUN + 2 * std::bit_width(kKeys) + 4;
    EXPECT_LE(steps, 2 * lookups * perLookup);
    EXPECT_EQ(FeSerializer::unserialize(text), record);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SerializerRecordKeys,
    ::testing::Values(KeysCase{"OrdinaryKeys", &qvtest::textsOfTheirOwnStdHash, &keyedHash},
                      KeysCase{"KeysOfOneStdHash", &qvtest::textsOfOneStdHash, &keyedHash},
                      KeysCase{"KeysOfOneStdHashFoundByIt", &qvtest::textsOfOneStdHash, &standardHash},
                      KeysCase{"KeysOfOneHashFoundByIt", &qvtest::textsOfTheirOwnStdHash,
                               [](std::string_view) -> std::uint64_t { return 0x5eed; }}),
    [](const auto& info) { return std::string(info.param.name); });
