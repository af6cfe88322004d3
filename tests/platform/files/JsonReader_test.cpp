#include "platform/files/JsonReader.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using platform::JsonReader;

namespace {

// `depth` lists, or objects with one member "k", one inside the other, around a number.
std::string nest(int depth, bool objects) {
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += objects ? "{\"k\":" : "[";
    text += "7";
    for (int i = 0; i < depth; ++i)
        text += objects ? "}" : "]";
    return text;
}

struct NestingCase {
    const char* name;
    int depth;
    bool objects;
    bool read;
};

class JsonReaderNesting : public ::testing::TestWithParam<NestingCase> {};

// A value at the limit is kept whole, and can be copied, compared and written out; one level more, or
// thousands, is refused as malformed text is.
TEST_P(JsonReaderNesting, KeepsWhatFitsAndRefusesTheRest) {
    const NestingCase& c = GetParam();
    const std::string text = nest(c.depth, c.objects);
    const nlohmann::ordered_json value = JsonReader::parse(text);
    EXPECT_EQ(!value.is_discarded(), c.read);
    if (c.read) {
        const nlohmann::ordered_json copy = value;
        EXPECT_EQ(copy, value);
        EXPECT_EQ(copy.dump(), text);
        EXPECT_EQ(JsonReader::parseOrThrow(text), value);
    } else {
        EXPECT_THROW(JsonReader::parseOrThrow(text), std::runtime_error);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, JsonReaderNesting,
    ::testing::Values(NestingCase{"ListsAtTheLimit", JsonReader::MAX_DEPTH, false, true},
                      NestingCase{"ObjectsAtTheLimit", JsonReader::MAX_DEPTH, true, true},
                      NestingCase{"ListsOneDeeper", JsonReader::MAX_DEPTH + 1, false, false},
                      NestingCase{"ObjectsOneDeeper", JsonReader::MAX_DEPTH + 1, true, false},
                      NestingCase{"Lists5000", 5000, false, false},
                      NestingCase{"Objects5000", 5000, true, false},
                      NestingCase{"Lists20000", 20000, false, false},
                      NestingCase{"Objects20000", 20000, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JsonReader, ReadsOrdinaryTextInItsOrderAndRefusesMalformedText) {
    const nlohmann::ordered_json value = JsonReader::parse(R"({"z": [1, 2.5, "x"], "a": {"b": null}})");
    ASSERT_TRUE(value.is_object());
    EXPECT_EQ(value.begin().key(), "z");
    EXPECT_TRUE(value["z"][0].is_number_integer());
    EXPECT_TRUE(value["z"][1].is_number_float());
    EXPECT_TRUE(JsonReader::parse(R"({"bots": [)").is_discarded());
    EXPECT_TRUE(JsonReader::parse("").is_discarded());
    EXPECT_THROW(JsonReader::parseOrThrow(R"({"bots": [)"), nlohmann::ordered_json::parse_error);
}

// Deep nesting anywhere refuses the whole text, even after a long shallow part: nothing of it is kept.
TEST(JsonReader, DeepNestingAfterShallowMembersRefusesTheWholeText) {
    const std::string text =
        R"({"name": "Gull", "bots": [], "notes": )" + nest(JsonReader::MAX_DEPTH, false) + "}";
    EXPECT_TRUE(JsonReader::parse(text).is_discarded());
    try {
        JsonReader::parseOrThrow(text);
        FAIL() << "read";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "JSON nested deeper than 256 levels");
    }
}

} // namespace
