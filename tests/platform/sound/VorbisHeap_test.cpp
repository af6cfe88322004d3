#include "platform/sound/VorbisHeap.h"

#include <gtest/gtest.h>

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/process/WorkerThread.h"
#include "tests/support/HeapBytes.h"
#include "tests/support/OggPages.h"
#include "tests/support/OggVorbisEncoder.h"
#include "tests/support/RefusedMemory.h"

using namespace platform;

namespace {

// A stream in memory, as libvorbisfile reads one through its callbacks; they take nothing from the heap.
struct StreamBytes {
    const std::vector<std::uint8_t>* bytes = nullptr;
    std::size_t at = 0;

    static std::size_t read(void* into, std::size_t size, std::size_t count, void* self) {
        auto* s = static_cast<StreamBytes*>(self);
        const std::size_t got = std::min(size * count, s->bytes->size() - s->at);
        std::memcpy(into, s->bytes->data() + s->at, got);
        s->at += got;
        return size == 0 ? 0 : got / size;
    }
    static int seek(void* self, ogg_int64_t offset, int whence) {
        auto* s = static_cast<StreamBytes*>(self);
        const auto size = static_cast<ogg_int64_t>(s->bytes->size());
        const ogg_int64_t to = offset + (whence == SEEK_CUR   ? static_cast<ogg_int64_t>(s->at)
                                         : whence == SEEK_END ? size
                                                              : 0);
        if (to < 0 || to > size) return -1;
        s->at = static_cast<std::size_t>(to);
        return 0;
    }
    static long tell(void* self) { return static_cast<long>(static_cast<StreamBytes*>(self)->at); }
};

constexpr ov_callbacks kStreamBytes{&StreamBytes::read, &StreamBytes::seek, nullptr, &StreamBytes::tell};

// What decoding a stream whole took of its decoder's heap.
struct Decoding {
    VorbisHeap::Refusal refusal = VorbisHeap::Refusal::NONE;
    // All that was asked of the heap through the decoder's calls, as it counted it and as the sanitizer
    // saw the thread ask for it.
    std::size_t taken = 0;
    std::uint64_t seen = 0;
    std::size_t mostHeld = 0;
    // What the decoder held once its last call returned (after the stream was cleared, or refused).
    std::size_t heldAfter = 0;
    long frames = 0;
};

// Opens `stream` as libvorbisfile opens a file it may seek in (every link's headers read at once), decodes
// it to its end and clears it, each call through a decoder's heap of `bound`; on a thread with room on its
// stack for the codebooks of any stream here.
Decoding decodeWithin(const std::vector<std::uint8_t>& stream, std::size_t bound) {
    Decoding out;
    WorkerThread roomy;
    const bool started = roomy.start(
        [&] {
            VorbisHeap heap(bound);
            StreamBytes source{&stream};
            OggVorbis_File file;
            int opened = -1;
            const qvtest::HeapBytes seen;
            bool going =
                heap.run([&] { opened = ov_open_callbacks(&source, &file, nullptr, 0, kStreamBytes); });
            if (going && opened == 0) {
                long got = 1;
                while (going && got > 0) {
                    float** pcm = nullptr;
                    int section = 0;
                    going = heap.run([&] { got = ov_read_float(&file, &pcm, 4096, &section); });
                    if (going && got > 0) out.frames += got;
                }
                if (going) heap.run([&] { ov_clear(&file); });
            }
            out.seen = seen.total();
            out.refusal = heap.refusal();
            out.taken = heap.taken();
            out.mostHeld = heap.mostHeld();
            out.heldAfter = heap.held();
        },
        WorkerThread::DECODER_STACK + (std::size_t{64} << 20));
    EXPECT_TRUE(started);
    roomy.join();
    return out;
}

std::vector<std::uint8_t> encoded(const qvtest::OggVorbisSettings& settings, int frames) {
    return qvtest::encodeOggVorbis(frames, settings, [&](float* const* channels, int first, int count) {
        for (int c = 0; c < settings.channels; ++c)
            for (int i = 0; i < count; ++i)
                channels[c][i] = static_cast<float>(0.3 * std::sin(2 * M_PI * 440 * (first + i) / 44100.0));
    });
}

struct StreamCase {
    const char* name;
    std::function<void(qvtest::OggVorbisSettings&)> set;
};

void PrintTo(const StreamCase& c, std::ostream* os) {
    *os << c.name;
}

// A codebook of `entries` in `dimensions`, with values by `lookup`, that the floors and residues added use.
void addBook(qvtest::OggVorbisSettings& s, std::size_t entries, int dimensions, int lookup) {
    s.extraCodebookEntries = entries;
    s.extraCodebookDimensions = dimensions;
    s.extraCodebookLookup = lookup;
}

// As many floors of `type` as a header holds, at their largest, on a small codebook with values.
void addFloors(qvtest::OggVorbisSettings& s, int type) {
    addBook(s, 16, 2, 1);
    s.extraFloors = 64;
    s.extraFloorType = type;
}

// As many residues of `type` as a header holds, over a phrase book of `entries` in `dimensions` (with values
// where the residues have `stages`), in as many partitions as that book allows, at most 64.
void addResidues(qvtest::OggVorbisSettings& s, int type, std::size_t entries, int dimensions, int stages) {
    addBook(s, entries, dimensions, stages > 0 ? 1 : 0);
    s.extraResidues = 64;
    s.extraResidueType = type;
    s.extraResiduePartitions =
        std::min(64, static_cast<int>(std::pow(static_cast<double>(entries), 1.0 / dimensions) + 1e-9));
    s.extraResidueStages = stages;
}

class EveryBlock : public ::testing::TestWithParam<StreamCase> {};

// Whatever a stream's headers declare, each block that libvorbisfile, libvorbis and libogg take for its
// decoder comes through its heap: what the heap counted is, byte for byte, what the sanitizer saw the
// decoding thread ask of the C library, through opening the stream, decoding it and clearing it. Each case
// pushes one part of the headers to its largest or another kind; every block goes back at the end.
TEST_P(EveryBlock, OfTheDecoderIsCountedInItsHeap) {
    if (!qvtest::HeapBytes::available()) GTEST_SKIP() << "the heap's blocks are seen through the sanitizer";
    ASSERT_TRUE(VorbisHeap::watching());
    qvtest::OggVorbisSettings settings;
    GetParam().set(settings);
    const Decoding decoding = decodeWithin(encoded(settings, 8820), SIZE_MAX);
    EXPECT_EQ(decoding.refusal, VorbisHeap::Refusal::NONE);
    EXPECT_GT(decoding.frames, 0);
    EXPECT_GT(decoding.taken, 0u);
    EXPECT_EQ(decoding.taken, decoding.seen);
    EXPECT_EQ(decoding.heldAfter, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Headers, EveryBlock,
    ::testing::Values(
        StreamCase{"AnEncodersStereo", [](auto&) {}},
        StreamCase{"MonoAt8kHz",
                   [](auto& s) {
                       s.channels = 1;
                       s.rate = 8000;
                   }},
        StreamCase{"Of255Channels", [](auto& s) { s.channels = 255; }},
        StreamCase{"LongBlocksOf4096", [](auto& s) { s.quality = -0.1f; }},
        StreamCase{"AllBlocksOf8192", [](auto& s) { s.blockSizeExponents = 13; }},
        StreamCase{"CodebooksWithoutValues",
                   [](auto& s) {
                       addBook(s, 70000, 1, 0);
                       s.extraCodebooks = 3;
                   }},
        StreamCase{"CodebooksOnALattice",
                   [](auto& s) {
                       addBook(s, 4097, 3, 1);
                       s.extraCodebooks = 3;
                   }},
        StreamCase{"CodebooksWithEveryValue", [](auto& s) { addBook(s, 1000, 15, 2); }},
        StreamCase{"ASparseCodebookOfNoCodewords",
                   [](auto& s) {
                       addBook(s, 65536, 4, 0);
                       s.extraCodebookUnused = true;
                   }},
        StreamCase{"FloorsOfType0AtTheirLargest", [](auto& s) { addFloors(s, 0); }},
        StreamCase{"FloorsOfType1AtTheirLargest", [](auto& s) { addFloors(s, 1); }},
        StreamCase{"ResiduesOfType0WithEveryStage", [](auto& s) { addResidues(s, 0, 4096, 2, 8); }},
        StreamCase{"ResiduesOfType1WithEveryStage", [](auto& s) { addResidues(s, 1, 4096, 2, 8); }},
        StreamCase{"ResiduesOfType2InThreeDimensions", [](auto& s) { addResidues(s, 2, 4096, 3, 0); }},
        StreamCase{"MappingsAtTheirMost", [](auto& s) { s.extraMappings = 64; }}),
    [](const auto& info) { return std::string(info.param.name); });

struct HeavyCase {
    const char* name;
    std::function<std::vector<std::uint8_t>()> stream;
};

void PrintTo(const HeavyCase& c, std::ostream* os) {
    *os << c.name;
}

// A stream of `links` chained links, each with the codebooks and residues `set` adds.
std::vector<std::uint8_t> heavy(const std::function<void(qvtest::OggVorbisSettings&)>& set,
                                std::size_t links = 1) {
    qvtest::OggVorbisSettings settings;
    set(settings);
    const std::vector<std::uint8_t> link = encoded(settings, 4410);
    return links == 1 ? link : qvtest::ogg::chained(link, links, 1);
}

class PastItsBound : public ::testing::TestWithParam<HeavyCase> {};

// Headers of a few kilobytes that would have libvorbis take hundreds of megabytes or gigabytes, in blocks
// it never checks: a decode map for every residue, used or not, of as many entries as its phrase book has;
// codebooks of a million entries with values; the headers of every link of a chained file held at once. The
// call that would pass the bound ends as that block is asked for, having held no more than the bound, and
// every block held for the decoder goes back at once.
TEST_P(PastItsBound, ADecoderIsRefusedAndHoldsNothing) {
    ASSERT_TRUE(VorbisHeap::watching());
    const Decoding decoding = decodeWithin(GetParam().stream(), VorbisHeap::MOST_BYTES);
    EXPECT_EQ(decoding.refusal, VorbisHeap::Refusal::PAST_BOUND);
    EXPECT_EQ(decoding.frames, 0);
    EXPECT_LE(decoding.mostHeld, VorbisHeap::MOST_BYTES);
    EXPECT_EQ(decoding.heldAfter, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Headers, PastItsBound,
    ::testing::Values(
        // 2^20 entries in four dimensions and 62 residues of 32 partitions: 32^4 entries of each map, 2.7 GB.
        HeavyCase{"ResiduesOfAPhraseBookOfAMillionEntries",
                  [] {
                      return heavy([](auto& s) {
                          addBook(s, 1048576, 4, 0);
                          s.extraResidues = 62;
                          s.extraResiduePartitions = 32;
                      });
                  }},
        // A phrase book of no codewords at all, as large as a codebook may be in four dimensions.
        HeavyCase{"ResiduesOfAPhraseBookOfNoCodewords",
                  [] {
                      return heavy([](auto& s) {
                          addBook(s, 2097151, 4, 0);
                          s.extraCodebookUnused = true;
                          s.extraResidues = 8;
                          s.extraResiduePartitions = 38;
                      });
                  }},
        // 1,048,575 entries of 15 dimensions with a value each: 212 MB to ready.
        HeavyCase{"ACodebookWithEveryValue",
                  [] { return heavy([](auto& s) { addBook(s, 1048575, 15, 2); }); }},
        // Eight links of 65,536 entries in ten dimensions with a value each, 5.2 MB held for each link's
        // header until the file is cleared: each link alone is decoded within the bound (below).
        HeavyCase{"EightLinksHeldAtOnce",
                  [] { return heavy([](auto& s) { addBook(s, 65536, 10, 2); }, 8); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Within the bound, the same kinds of headers decode: one link of those eight, and one codebook of the most
// entries that a decoder readies.
TEST(VorbisHeap, HeadersWithinItsBoundDecode) {
    for (const auto& stream : {heavy([](auto& s) { addBook(s, 65536, 10, 2); }),
                               heavy([](auto& s) { addBook(s, 1048576, 1, 0); })}) {
        const Decoding decoding = decodeWithin(stream, VorbisHeap::MOST_BYTES);
        EXPECT_EQ(decoding.refusal, VorbisHeap::Refusal::NONE);
        EXPECT_EQ(decoding.frames, 4410);
        EXPECT_EQ(decoding.heldAfter, 0u);
    }
}

// The bound is the most a decoder holds at once, to the byte: a stream that holds exactly that much at its
// most decodes whole, and one byte less refuses it, with nothing held after.
TEST(VorbisHeap, ItsBoundIsTheMostHeldAtOnceToTheByte) {
    const std::vector<std::uint8_t> stream = heavy([](auto& s) { addBook(s, 65536, 10, 2); });
    const std::size_t most = decodeWithin(stream, SIZE_MAX).mostHeld;
    ASSERT_GT(most, 0u);
    const Decoding at = decodeWithin(stream, most);
    EXPECT_EQ(at.refusal, VorbisHeap::Refusal::NONE);
    EXPECT_EQ(at.frames, 4410);
    EXPECT_EQ(at.mostHeld, most);
    const Decoding past = decodeWithin(stream, most - 1);
    EXPECT_EQ(past.refusal, VorbisHeap::Refusal::PAST_BOUND);
    EXPECT_EQ(past.frames, 0);
    EXPECT_LE(past.mostHeld, most - 1);
    EXPECT_EQ(past.heldAfter, 0u);
}

// A block that the system refuses ends the call for lack of memory, before libvorbis can use it: the
// stream is refused and nothing of it held, where libvorbis itself would have written through the null it
// was given.
int decodeWithBlocksRefused(const std::vector<std::uint8_t>& stream) {
    if (!qvtest::RefusedMemory::holdHere(2)) return 10;
    const Decoding decoding = decodeWithin(stream, VorbisHeap::MOST_BYTES);
    if (decoding.refusal != VorbisHeap::Refusal::NO_MEMORY) return 1;
    return decoding.heldAfter == 0 ? 0 : 2;
}

TEST(VorbisHeapDeathTest, ABlockTheSystemRefusesEndsTheCallForLackOfMemory) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Residues whose decode map alone asks for a block of 8 MB of pointers.
    const std::vector<std::uint8_t> stream = heavy([](auto& s) {
        addBook(s, 1048576, 4, 0);
        s.extraResidues = 1;
        s.extraResiduePartitions = 32;
    });
    const qvtest::RefusedMemory refused(2);
    EXPECT_EXIT(std::_Exit(decodeWithBlocksRefused(stream)), ::testing::ExitedWithCode(0), "");
}

} // namespace
