#include "platform/sound/VorbisSetupWatch.h"

#include <gtest/gtest.h>

#include <ogg/ogg.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/OggPages.h"
#include "tests/support/OggVorbisEncoder.h"

using namespace platform;

namespace {

// A setup header's codebooks, written bit by bit as the format packs them; what follows them does not
// matter to what readying them takes.
class SetupBits {
public:
    SetupBits() {
        oggpack_writeinit(&_bits);
        for (unsigned char c : std::string("\x05vorbis"))
            oggpack_write(&_bits, c, 8);
    }
    ~SetupBits() { oggpack_writeclear(&_bits); }
    SetupBits(const SetupBits&) = delete;
    SetupBits& operator=(const SetupBits&) = delete;

    void put(unsigned long value, int bits) { oggpack_write(&_bits, value, bits); }
    // A codebook's start: its sync pattern, dimensions and entries.
    void begin(unsigned long dimensions, unsigned long entries) {
        put(0x564342, 24);
        put(dimensions, 16);
        put(entries, 24);
    }
    // Lengths in order, as runs of each length from `first`; then no values.
    void ordered(unsigned long first, const std::vector<unsigned long>& runs, unsigned long entries) {
        put(1, 1);
        put(first - 1, 5);
        for (unsigned long run : runs) {
            put(run, bitsOf(entries));
            entries -= run;
        }
    }
    std::vector<std::uint8_t> bytes() {
        const unsigned char* at = oggpack_get_buffer(&_bits);
        return std::vector<std::uint8_t>(at, at + oggpack_bytes(&_bits));
    }
    static int bitsOf(unsigned long value) {
        int bits = 0;
        for (; value != 0; value >>= 1)
            ++bits;
        return bits;
    }

private:
    oggpack_buffer _bits;
};

struct SetupCase {
    const char* name;
    void (*write)(SetupBits& bits);
    // The used entries of the largest codebook that libvorbis readies from it.
    std::size_t largest;
};

void PrintTo(const SetupCase& c, std::ostream* os) {
    *os << c.name;
}

class SetupHeader : public ::testing::TestWithParam<SetupCase> {};

// The largest codebook counted is the one libvorbis readies: the used entries of a book whose lengths
// are packed in order or one by one, a book of no dimensions among them, and nothing from a book that
// libvorbis refuses (with it the header) or from any after it. A book's values are passed over exactly,
// or the book after them would not be found.
TEST_P(SetupHeader, GivesItsLargestCodebookAsLibvorbisReadiesIt) {
    SetupBits bits;
    GetParam().write(bits);
    const std::vector<std::uint8_t> packet = bits.bytes();
    EXPECT_EQ(VorbisSetupWatch::codebooksOf(packet.data(), packet.size()).largest, GetParam().largest);
}

INSTANTIATE_TEST_SUITE_P(
    Codebooks, SetupHeader,
    ::testing::Values(
        SetupCase{"OrderedOf65536",
                  [](SetupBits& b) {
                      b.put(0, 8);
                      b.begin(1, 65536);
                      b.ordered(16, {65536}, 65536);
                      b.put(0, 4);
                  },
                  65536},
        // 2^23 - 1 entries: one of 22 bits and the rest of 23, the most one dimension allows.
        SetupCase{"OrderedOf8388607OneDimension",
                  [](SetupBits& b) {
                      b.put(0, 8);
                      b.begin(1, 8388607);
                      b.ordered(22, {1, 8388606}, 8388607);
                      b.put(0, 4);
                  },
                  8388607},
        // The most the format's count holds, 2^24 - 1, which libvorbis takes from a book of no dimensions.
        SetupCase{"OrderedOf16777215NoDimensions",
                  [](SetupBits& b) {
                      b.put(0, 8);
                      b.begin(0, 16777215);
                      b.ordered(23, {1, 16777214}, 16777215);
                      b.put(0, 4);
                  },
                  16777215},
        // Entries and dimensions that need more than 24 bits together: libvorbis refuses the book.
        SetupCase{"TooManyEntriesForOneDimension",
                  [](SetupBits& b) {
                      b.put(0, 8);
                      b.begin(1, 8388608);
                      b.ordered(23, {8388608}, 8388608);
                      b.put(0, 4);
                  },
                  0},
        // 3000 entries, lengths one by one, 40 of them used.
        SetupCase{"SparseCountsItsUsedEntries",
                  [](SetupBits& b) {
                      b.put(0, 8);
                      b.begin(1, 3000);
                      b.put(0, 1);
                      b.put(1, 1);
                      for (int i = 0; i < 3000; ++i) {
                          b.put(i % 75 == 0 ? 1 : 0, 1);
                          if (i % 75 == 0) b.put(9, 5);
                      }
                      b.put(0, 4);
                  },
                  40},
        SetupCase{"EveryEntryOfADenseBookIsUsed",
                  [](SetupBits& b) {
                      b.put(0, 8);
                      b.begin(2, 300);
                      b.put(0, 1);
                      b.put(0, 1);
                      for (int i = 0; i < 300; ++i)
                          b.put(8, 5);
                      b.put(0, 4);
                  },
                  300},
        // A lattice of 81 entries in 4 dimensions keeps 3 values; then a larger book.
        SetupCase{"ValuesOfALatticeArePassedOver",
                  [](SetupBits& b) {
                      b.put(1, 8);
                      b.begin(4, 81);
                      b.ordered(7, {81}, 81);
                      b.put(1, 4);
                      b.put(0, 32);
                      b.put(0, 32);
                      b.put(4 - 1, 4);
                      b.put(0, 1);
                      for (int i = 0; i < 3; ++i)
                          b.put(15, 4);
                      b.begin(1, 262144);
                      b.ordered(18, {262144}, 262144);
                      b.put(0, 4);
                  },
                  262144},
        // 8 entries of 2 dimensions keep a value each for each dimension: 16 values; then a larger book.
        SetupCase{"ValuesOfEachEntryArePassedOver",
                  [](SetupBits& b) {
                      b.put(1, 8);
                      b.begin(2, 8);
                      b.ordered(3, {8}, 8);
                      b.put(2, 4);
                      b.put(0, 32);
                      b.put(0, 32);
                      b.put(7 - 1, 4);
                      b.put(1, 1);
                      for (int i = 0; i < 16; ++i)
                          b.put(100, 7);
                      b.begin(1, 131072);
                      b.ordered(17, {131072}, 131072);
                      b.put(0, 4);
                  },
                  131072},
        SetupCase{"NothingAfterABookLibvorbisRefuses",
                  [](SetupBits& b) {
                      b.put(2, 8);
                      b.begin(1, 4);
                      b.ordered(2, {4}, 4);
                      b.put(0, 4);
                      b.put(0x123456, 24); // no codebook's sync pattern
                      b.begin(1, 1048576);
                      b.ordered(20, {1048576}, 1048576);
                      b.put(0, 4);
                  },
                  4},
        // A code with more words of a length than that length has (five of two bits).
        SetupCase{"OverfullLengthsAreRefused",
                  [](SetupBits& b) {
                      b.put(0, 8);
                      b.begin(1, 5);
                      b.ordered(2, {5}, 5);
                      b.put(0, 4);
                  },
                  0},
        SetupCase{"CutShortInItsLengths",
                  [](SetupBits& b) {
                      b.put(0, 8);
                      b.begin(1, 1048576);
                      b.put(1, 1);
                      b.put(19, 5);
                  },
                  0}),
    [](const auto& info) { return std::string(info.param.name); });

std::vector<std::uint8_t> streamWithCodebook(std::size_t entries, int serial) {
    qvtest::OggVorbisSettings settings;
    settings.extraCodebookEntries = entries;
    settings.serialNumber = serial;
    return qvtest::encodeOggVorbis(4410, settings, [](float* const* channels, int, int count) {
        for (int i = 0; i < count; ++i)
            channels[0][i] = channels[1][i] = 0.0f;
    });
}

// Watching the bytes of a chained stream in pieces of any size, the setup header of each link is read,
// and the largest codebook of them all is known.
TEST(VorbisSetupWatch, ReadsTheSetupHeaderOfEveryLinkWhateverPiecesTheBytesComeIn) {
    std::vector<std::uint8_t> chained = streamWithCodebook(70000, 1);
    const std::vector<std::uint8_t> second = streamWithCodebook(300000, 2);
    chained.insert(chained.end(), second.begin(), second.end());
    for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{4096}, chained.size()}) {
        SCOPED_TRACE(piece);
        VorbisSetupWatch watch;
        for (std::size_t at = 0; at < chained.size(); at += piece)
            watch.watch(chained.data() + at, std::min(piece, chained.size() - at));
        EXPECT_EQ(watch.largestCodebook(), 300000u);
        EXPECT_EQ(watch.setupsRead(), 2u);
        EXPECT_FALSE(watch.overflowed());
    }
}

// Headers cut by a move in the source are not pieced together across it, as libvorbis does not piece
// them; read again from their first page, they are read whole.
TEST(VorbisSetupWatch, HeadersAreGatheredOnlyFromTheirFirstPageOn) {
    const std::vector<std::uint8_t> stream = streamWithCodebook(70000, 1);
    const std::vector<std::uint8_t> first = qvtest::ogg::firstPage(stream);
    VorbisSetupWatch watch;
    watch.watch(first.data(), first.size());
    watch.sought();
    watch.watch(stream.data() + first.size(), stream.size() - first.size());
    EXPECT_EQ(watch.setupsRead(), 0u);
    watch.sought();
    watch.watch(stream.data(), stream.size());
    EXPECT_EQ(watch.setupsRead(), 1u);
    EXPECT_EQ(watch.largestCodebook(), 70000u);
}

// Streams whose headers are gathered at once are held until their headers end: past a bound, the watch
// says so rather than holding more.
TEST(VorbisSetupWatch, MoreStreamsBegunAtOnceThanItGathersOverflow) {
    const std::vector<std::uint8_t> first = qvtest::ogg::firstPage(streamWithCodebook(4, 1));
    for (int begun : {VorbisSetupWatch::MOST_STREAMS_BEGUN, VorbisSetupWatch::MOST_STREAMS_BEGUN + 1}) {
        VorbisSetupWatch watch;
        for (int serial = 1; serial <= begun; ++serial) {
            std::vector<std::uint8_t> page = first;
            // Another serial number on the same first page, sealed again.
            const std::vector<std::uint8_t> body(page.begin() + 27 + page[26], page.end());
            const std::vector<std::uint8_t> lacing(page.begin() + 27, page.begin() + 27 + page[26]);
            page = qvtest::ogg::page(static_cast<std::uint32_t>(serial), 0, qvtest::ogg::BEGINNING, 0, lacing,
                                     body);
            watch.watch(page.data(), page.size());
        }
        EXPECT_EQ(watch.overflowed(), begun > VorbisSetupWatch::MOST_STREAMS_BEGUN) << begun;
    }
}

} // namespace
