#include "platform/sound/OggPageFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/OggPages.h"

using namespace platform;

namespace {

// Pages that each begin a Vorbis stream: an identification header's first bytes, and what would follow
// them.
std::vector<std::uint8_t> vorbisBeginnings(std::size_t count, std::uint32_t firstSerial) {
    std::vector<std::uint8_t> body{1, 'v', 'o', 'r', 'b', 'i', 's'};
    body.resize(30, 0);
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < count; ++i) {
        const auto made = qvtest::ogg::page(firstSerial + static_cast<std::uint32_t>(i), 0,
                                            qvtest::ogg::BEGINNING, 0, {30}, body);
        out.insert(out.end(), made.begin(), made.end());
    }
    return out;
}

std::vector<std::uint8_t> joined(std::vector<std::vector<std::uint8_t>> parts) {
    std::vector<std::uint8_t> out;
    for (const auto& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

struct Chains {
    const char* name;
    std::vector<std::uint8_t> source;
    bool passed;
};

void PrintTo(const Chains& c, std::ostream* os) {
    *os << c.name;
}

// The header of a page whose body would be the 65,025 bytes after it: with those bytes, its checksum is
// wrong, and the decoder looks through them again for pages.
std::vector<std::uint8_t> damagedHeaderOfTheLargestPage() {
    std::vector<std::uint8_t> header{'O', 'g', 'g', 'S', 0, 0};
    header.resize(26, 0);
    header.push_back(255);
    header.resize(27 + 255, 255);
    return header;
}

std::vector<std::uint8_t> withOneDamaged(std::vector<std::uint8_t> pages, std::size_t page) {
    // Each page of vorbisBeginnings() is 58 bytes: a byte of its body changed leaves its checksum wrong.
    pages[page * 58 + 57] ^= 0x5A;
    return pages;
}

class ChainCount : public ::testing::TestWithParam<Chains> {};

// Before a source it seeks in is opened, it is read through once (however the reads split its pages), and
// every place that could begin a Vorbis stream is counted: a damaged page's, or one inside another page's
// body, as well, since the decoder may find those as it looks for pages again; other codecs' never.
TEST_P(ChainCount, PassesTheBoundOnlyPastItsVorbisBeginnings) {
    const Chains& c = GetParam();
    std::size_t at = 0;
    OggPageFilter filter(OggPageFilter::Mode::WATCH);
    filter.countChains([&](void* into, std::size_t bytes) {
        // Pieces of an odd length, so that pages and headers are split between them.
        const std::size_t given = std::min({bytes, std::size_t{997}, c.source.size() - at});
        std::memcpy(into, c.source.data() + at, given);
        at += given;
        return given;
    });
    EXPECT_EQ(filter.passed(), c.passed ? "it chains more than 1024 Vorbis streams" : "");
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, ChainCount,
    ::testing::Values(
        Chains{"AtTheBound", vorbisBeginnings(OggPageFilter::MOST_CHAINED_STREAMS, 1), false},
        Chains{"PastTheBound", vorbisBeginnings(OggPageFilter::MOST_CHAINED_STREAMS + 1, 1), true},
        Chains{"AtTheBoundBesideOtherCodecs",
               joined({qvtest::ogg::beginningsOfAnotherCodec(3000, 1),
                       vorbisBeginnings(OggPageFilter::MOST_CHAINED_STREAMS, 5000)}),
               false},
        Chains{"PastTheBoundOneDamaged",
               withOneDamaged(vorbisBeginnings(OggPageFilter::MOST_CHAINED_STREAMS + 1, 1), 500), true},
        Chains{"PastTheBoundBetweenBytesOfNoPage",
               joined({std::vector<std::uint8_t>(70000, 'O'),
                       vorbisBeginnings(OggPageFilter::MOST_CHAINED_STREAMS / 2, 1),
                       {'O', 'g', 'g', 'S', 1, 'O', 'g', 'g'},
                       vorbisBeginnings(OggPageFilter::MOST_CHAINED_STREAMS / 2 + 1, 2000)}),
               true},
        Chains{"PastTheBoundInsideADamagedPage",
               joined({damagedHeaderOfTheLargestPage(),
                       vorbisBeginnings(OggPageFilter::MOST_CHAINED_STREAMS + 1, 1),
                       std::vector<std::uint8_t>(8000, 0)}),
               true}),
    [](const auto& info) { return std::string(info.param.name); });

// Past the bound the reading stops: a file of tiny links costs what its first links do.
TEST(ChainCount, StopsReadingPastTheBound) {
    const std::vector<std::uint8_t> source = vorbisBeginnings(20000, 1);
    std::size_t at = 0;
    OggPageFilter filter(OggPageFilter::Mode::WATCH);
    filter.countChains([&](void* into, std::size_t bytes) {
        const std::size_t given = std::min(bytes, source.size() - at);
        std::memcpy(into, source.data() + at, given);
        at += given;
        return given;
    });
    EXPECT_FALSE(filter.passed().empty());
    EXPECT_LT(at, source.size() / 4);
}

} // namespace
