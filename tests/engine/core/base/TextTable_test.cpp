#include "engine/core/base/TextTable.h"

#include <bit>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/base/KeyedHash.h"
#include "tests/support/StdHashTexts.h"

using feather::TextTable;

namespace {

struct HashCase {
    const char* name;
    TextTable::Hash hash;
};

void PrintTo(const HashCase& c, std::ostream* os) {
    *os << c.name;
}

class TextTableHash : public ::testing::TestWithParam<HashCase> {};

// Texts that the standard library's hash cannot tell apart, each beside an ordinary text of the same
// shape, then short texts, the empty one and texts that begin others.
std::vector<std::string> mixedTexts() {
    const std::vector<std::string> aimed = qvtest::textsOfOneStdHash(2048);
    const std::vector<std::string> ordinary = qvtest::textsOfTheirOwnStdHash(2048);
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < aimed.size(); ++i) {
        texts.push_back(aimed[i]);
        texts.push_back(ordinary[i]);
    }
    for (const char* text : {"", "a", "ab", "abc", "abcd", "id", "path", "type"})
        texts.emplace_back(text);
    return texts;
}

} // namespace

// Every text is new the first time and found under its first number after, from a copy of its bytes,
// whatever the hash: the process's keyed one, the standard library's (which the aimed texts defeat),
// one value for every text (texts aimed at a key that had become known), or sixteen values (runs that
// overlap, texts in the tree and in the slots while the table grows). And the work stays within the
// table's bound: each lookup looks at most at RUN slots and descends the tree once (at most
// 2 log2(n + 1) comparisons and a few more to place a text), and each growth moves each text in the
// slots once, which adds as much again at most.
TEST_P(TextTableHash, NumbersEveryTextOnceWithinItsBound) {
    const std::vector<std::string> texts = mixedTexts();
    TextTable table(GetParam().hash);
    for (std::size_t i = 0; i < texts.size(); ++i)
        ASSERT_EQ(table.findOrAdd(texts[i], i), std::nullopt) << i;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string copy = texts[i];
        ASSERT_EQ(table.findOrAdd(copy, texts.size() + i), std::optional<std::size_t>(i)) << i;
    }
    const std::size_t n = texts.size();
    const std::size_t perLookup = TextTable::RUN + 2 * std::bit_width(n) + 4;
    // 2n lookups, and as many moves at most.
    EXPECT_LE(table.steps(), 4 * n * perLookup);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TextTableHash,
    ::testing::Values(HashCase{"Keyed", [](std::string_view text) { return feather::KeyedHash::hash(text); }},
                      HashCase{"StandardLibrary",
                               [](std::string_view text) -> std::uint64_t {
                                   return std::hash<std::string_view>()(text);
                               }},
                      HashCase{"OneValue", [](std::string_view) -> std::uint64_t { return 0x5eed; }},
                      HashCase{"SixteenValues",
                               [](std::string_view text) -> std::uint64_t {
                                   return std::hash<std::string_view>()(text) % 16;
                               }}),
    [](const auto& info) { return std::string(info.param.name); });
