#include "engine/core/base/KeyedHash.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

using feather::KeyedHash;

namespace {

struct SipVector {
    std::size_t length;
    std::uint64_t hash;
};

void PrintTo(const SipVector& v, std::ostream* os) {
    *os << v.length << " bytes";
}

class KeyedHashVector : public ::testing::TestWithParam<SipVector> {};

} // namespace

// SipHash-1-3 under the key of bytes 0 to 15, of the message of bytes 0 to length - 1, as OpenSSL's
// SipHash with one compression and three finalization rounds gives them: an empty text, a tail alone,
// whole words, and words with tails of every kind.
TEST_P(KeyedHashVector, GivesSipHash13) {
    std::string message;
    for (std::size_t i = 0; i < GetParam().length; ++i)
        message += static_cast<char>(i);
    const KeyedHash::Key key{0x0706050403020100ULL, 0x0f0e0d0c0b0a0908ULL};
    EXPECT_EQ(KeyedHash::hash(message, key), GetParam().hash);
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeyedHashVector,
    ::testing::Values(SipVector{0, 0xabac0158050fc4dcULL}, SipVector{1, 0xc9f49bf37d57ca93ULL},
                      SipVector{7, 0xd3927d989bb11140ULL}, SipVector{8, 0x369095118d299a8eULL},
                      SipVector{9, 0x25a48eb36c063de4ULL}, SipVector{15, 0xd320d86d2a519956ULL},
                      SipVector{16, 0xcc4fdd1a7d908b66ULL}, SipVector{63, 0x9d199062b7bbb3a8ULL}),
    [](const auto& info) { return "Bytes" + std::to_string(info.param.length); });
