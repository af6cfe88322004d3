#include "tests/support/OggVorbisEncoder.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>

namespace qvtest {

namespace {

int bitsFor(unsigned long value) {
    int bits = 0;
    for (; value != 0; value >>= 1)
        ++bits;
    return bits;
}

// The values of a lattice: the largest count whose power of the dimensions is at most the entries.
long latticeValues(long entries, long dimensions) {
    if (dimensions == 0) return 0;
    long values = 1;
    auto power = [&](long base) {
        long result = 1;
        for (long d = 0; d < dimensions && result <= entries; ++d)
            result *= base;
        return result;
    };
    while (power(values + 1) <= entries)
        ++values;
    return values;
}

// Reads past one codebook as the encoder wrote it.
void skipCodebook(oggpack_buffer& in) {
    oggpack_read(&in, 24); // the codebook's sync pattern
    const long dimensions = oggpack_read(&in, 16);
    const long entries = oggpack_read(&in, 24);
    if (oggpack_read(&in, 1) == 0) {
        const bool sparse = oggpack_read(&in, 1) == 1;
        for (long i = 0; i < entries; ++i)
            if (!sparse || oggpack_read(&in, 1) == 1) oggpack_read(&in, 5);
    } else {
        oggpack_read(&in, 5);
        for (long i = 0; i < entries;)
            i += oggpack_read(&in, bitsFor(static_cast<unsigned long>(entries - i)));
    }
    const long mapType = oggpack_read(&in, 4);
    if (mapType == 0) return;
    oggpack_read(&in, 32);
    oggpack_read(&in, 32);
    const int valueBits = static_cast<int>(oggpack_read(&in, 4)) + 1;
    oggpack_read(&in, 1);
    const long values = mapType == 1 ? latticeValues(entries, dimensions) : entries * dimensions;
    for (long i = 0; i < values; ++i)
        oggpack_read(&in, valueBits);
}

// Bits packed as libogg packs them, the least significant first, in a buffer that grows as vectors grow:
// libogg's own grows a few hundred bytes at a time, copying all it holds each time, which for the
// megabytes of values that a codebook may carry takes minutes.
class PackedBits {
public:
    void put(unsigned long value, int bits) {
        for (int i = 0; i < bits; ++i, ++_bits) {
            if (_bits % 8 == 0) _bytes.push_back(0);
            if (((value >> i) & 1) != 0) _bytes.back() |= static_cast<unsigned char>(1u << (_bits % 8));
        }
    }
    void zeros(long bits) {
        _bits += bits;
        _bytes.resize(static_cast<std::size_t>((_bits + 7) / 8), 0);
    }
    std::vector<unsigned char> take() { return std::move(_bytes); }

private:
    std::vector<unsigned char> _bytes;
    long _bits = 0;
};

// Copies `bits` bits from `in` to `out`.
void copyBits(oggpack_buffer& in, PackedBits& out, long bits) {
    for (; bits > 0; bits -= 24) {
        const int now = static_cast<int>(std::min(bits, 24L));
        out.put(static_cast<unsigned long>(oggpack_read(&in, now)), now);
    }
}

// Reads past a floor of `type` as the encoder wrote it.
void skipFloor(oggpack_buffer& in, long type) {
    if (type == 0) {
        oggpack_read(&in, 8 + 16 + 16 + 6 + 8);
        const long books = oggpack_read(&in, 4) + 1;
        oggpack_read(&in, static_cast<int>(8 * books));
        return;
    }
    const long partitions = oggpack_read(&in, 5);
    long classes = 0;
    std::vector<long> partitionClass;
    for (long j = 0; j < partitions; ++j) {
        partitionClass.push_back(oggpack_read(&in, 4));
        classes = std::max(classes, partitionClass.back() + 1);
    }
    std::vector<long> dimensions;
    for (long j = 0; j < classes; ++j) {
        dimensions.push_back(oggpack_read(&in, 3) + 1);
        const long subclasses = oggpack_read(&in, 2);
        if (subclasses != 0) oggpack_read(&in, 8);
        for (long k = 0; k < (1L << subclasses); ++k)
            oggpack_read(&in, 8);
    }
    oggpack_read(&in, 2);
    const int rangeBits = static_cast<int>(oggpack_read(&in, 4));
    for (long j = 0; j < partitions; ++j)
        for (long k = 0;
             k < dimensions[static_cast<std::size_t>(partitionClass[static_cast<std::size_t>(j)])]; ++k)
            oggpack_read(&in, rangeBits);
}

// Reads past a residue as the encoder wrote it.
void skipResidue(oggpack_buffer& in) {
    oggpack_read(&in, 24);
    oggpack_read(&in, 24);
    oggpack_read(&in, 24);
    const long partitions = oggpack_read(&in, 6) + 1;
    oggpack_read(&in, 8);
    long books = 0;
    for (long j = 0; j < partitions; ++j) {
        long cascade = oggpack_read(&in, 3);
        if (oggpack_read(&in, 1) != 0) cascade |= oggpack_read(&in, 5) << 3;
        for (; cascade != 0; cascade >>= 1)
            books += cascade & 1;
    }
    for (long j = 0; j < books; ++j)
        oggpack_read(&in, 8);
}

// Reads past a mapping of a stream of `channels` as the encoder wrote it.
void skipMapping(oggpack_buffer& in, int channels) {
    const long submaps = oggpack_read(&in, 1) != 0 ? oggpack_read(&in, 4) + 1 : 1;
    if (oggpack_read(&in, 1) != 0) {
        const long steps = oggpack_read(&in, 8) + 1;
        const int bits = bitsFor(static_cast<unsigned long>(channels - 1));
        for (long i = 0; i < steps; ++i) {
            oggpack_read(&in, bits);
            oggpack_read(&in, bits);
        }
    }
    oggpack_read(&in, 2);
    if (submaps > 1)
        for (int i = 0; i < channels; ++i)
            oggpack_read(&in, 4);
    for (long i = 0; i < submaps; ++i)
        oggpack_read(&in, 24);
}

// The extra codebooks of `settings`, each a complete code (with k bits for the longest codeword, 2^k - n
// entries of k - 1 bits and the rest of k, lengths in order given as runs of each length), or a sparse
// book of no codewords.
void putCodebooks(PackedBits& out, const OggVorbisSettings& settings, long added) {
    if (added == 0) return;
    const auto count = static_cast<long>(settings.extraCodebookEntries);
    const long dimensions = settings.extraCodebookDimensions;
    const int longest = bitsFor(static_cast<unsigned long>(count - 1));
    const long shorter = (1L << longest) - count;
    const long values = settings.extraCodebookLookup == 0   ? 0
                        : settings.extraCodebookLookup == 1 ? latticeValues(count, dimensions)
                                                            : count * dimensions;
    for (long book = 0; book < added; ++book) {
        out.put(0x564342, 24);
        out.put(static_cast<unsigned long>(dimensions), 16);
        out.put(static_cast<unsigned long>(count), 24);
        if (settings.extraCodebookUnused) {
            out.put(0, 1); // lengths one by one
            out.put(1, 1); // sparse
            out.zeros(count);
        } else {
            out.put(1, 1); // lengths in order
            out.put(static_cast<unsigned long>((shorter > 0 ? longest - 1 : longest) - 1), 5);
            long done = 0;
            if (shorter > 0) {
                out.put(static_cast<unsigned long>(shorter), bitsFor(static_cast<unsigned long>(count)));
                done = shorter;
            }
            out.put(static_cast<unsigned long>(count - done),
                    bitsFor(static_cast<unsigned long>(count - done)));
        }
        out.put(static_cast<unsigned long>(settings.extraCodebookLookup), 4);
        if (settings.extraCodebookLookup == 0) continue;
        out.put(0, 32); // the least value
        out.put(0, 32); // the step
        out.put(0, 4);  // a bit a value
        out.put(0, 1);  // not a sequence
        out.zeros(values);
    }
}

// A floor of `type` at its largest, its books all `book`.
void putFloor(PackedBits& out, int type, long book) {
    out.put(static_cast<unsigned long>(type), 16);
    if (type == 0) {
        out.put(255, 8);    // order
        out.put(65535, 16); // rate
        out.put(65535, 16); // bark map
        out.put(63, 6);     // amplitude bits
        out.put(255, 8);    // amplitude offset
        out.put(15, 4);     // 16 books
        for (int j = 0; j < 16; ++j)
            out.put(static_cast<unsigned long>(book), 8);
        return;
    }
    // 31 partitions over 16 classes of two dimensions and eight subclasses each: 62 points, about as many
    // as a floor may have (63), each in 15 bits.
    out.put(31, 5);
    for (int j = 0; j < 31; ++j)
        out.put(static_cast<unsigned long>(j % 16), 4);
    for (int j = 0; j < 16; ++j) {
        out.put(1, 3); // two dimensions
        out.put(3, 2); // eight subclasses
        out.put(static_cast<unsigned long>(book), 8);
        for (int k = 0; k < 8; ++k)
            out.put(static_cast<unsigned long>(book + 1), 8);
    }
    out.put(3, 2);  // a multiplier of 4
    out.put(15, 4); // 15 bits a point
    for (int j = 0; j < 62; ++j)
        out.put(static_cast<unsigned long>(2 + 517 * j), 15);
}

void putResidue(PackedBits& out, const OggVorbisSettings& settings, long book) {
    out.put(static_cast<unsigned long>(settings.extraResidueType), 16);
    out.put(0, 24);
    out.put(0, 24);
    out.put(0, 24);
    out.put(static_cast<unsigned long>(settings.extraResiduePartitions - 1), 6);
    out.put(static_cast<unsigned long>(book), 8);
    const unsigned long cascade = (1UL << settings.extraResidueStages) - 1;
    for (int j = 0; j < settings.extraResiduePartitions; ++j) {
        out.put(cascade & 7, 3);
        out.put(cascade > 7 ? 1 : 0, 1);
        if (cascade > 7) out.put(cascade >> 3, 5);
    }
    for (int j = 0; j < settings.extraResiduePartitions * settings.extraResidueStages; ++j)
        out.put(static_cast<unsigned long>(book), 8);
}

void putMapping(PackedBits& out) {
    out.put(0, 16); // type
    out.put(0, 1);  // one submap
    out.put(0, 1);  // no coupling
    out.put(0, 2);
    out.put(0, 8); // the time submap
    out.put(0, 8); // the first floor
    out.put(0, 8); // the first residue
}

// `setup` with the codebooks, floors, residues and mappings that `settings` adds after the encoder's own.
std::vector<unsigned char> withExtras(const ogg_packet& setup, const OggVorbisSettings& settings) {
    oggpack_buffer in;
    oggpack_readinit(&in, setup.packet, static_cast<int>(setup.bytes));
    for (int i = 0; i < 7; ++i) // the packet's type and "vorbis"
        oggpack_read(&in, 8);
    const long books = oggpack_read(&in, 8) + 1;
    for (long book = 0; book < books; ++book)
        skipCodebook(in);
    // Where each list begins (its count) and ends.
    const long booksEnd = oggpack_bits(&in);
    oggpack_read(&in, static_cast<int>(16 * (oggpack_read(&in, 6) + 1))); // the time transforms
    const long floorsAt = oggpack_bits(&in);
    const long floors = oggpack_read(&in, 6) + 1;
    for (long i = 0; i < floors; ++i)
        skipFloor(in, oggpack_read(&in, 16));
    const long residuesAt = oggpack_bits(&in);
    const long residues = oggpack_read(&in, 6) + 1;
    for (long i = 0; i < residues; ++i) {
        oggpack_read(&in, 16);
        skipResidue(in);
    }
    const long mappingsAt = oggpack_bits(&in);
    const long mappings = oggpack_read(&in, 6) + 1;
    for (long i = 0; i < mappings; ++i) {
        oggpack_read(&in, 16);
        skipMapping(in, settings.channels);
    }
    const long mappingsEnd = oggpack_bits(&in);
    const long addedBooks =
        settings.extraCodebookEntries > 0 ? std::min<long>(settings.extraCodebooks, 256 - books) : 0;
    const long addedFloors = std::min<long>(settings.extraFloors, 64 - floors);
    const long addedResidues = std::min<long>(settings.extraResidues, 64 - residues);
    const long addedMappings = std::min<long>(settings.extraMappings, 64 - mappings);

    oggpack_readinit(&in, setup.packet, static_cast<int>(setup.bytes));
    PackedBits out;
    copyBits(in, out, 7 * 8);
    oggpack_read(&in, 8);
    out.put(static_cast<unsigned long>(books + addedBooks - 1), 8);
    copyBits(in, out, booksEnd - 8 * 8);
    putCodebooks(out, settings, addedBooks);
    copyBits(in, out, floorsAt - booksEnd);
    // Each list: its count anew, its own, then those added.
    auto list = [&](long count, long added, long end, const std::function<void()>& put) {
        oggpack_read(&in, 6);
        out.put(static_cast<unsigned long>(count + added - 1), 6);
        copyBits(in, out, end - oggpack_bits(&in));
        for (long i = 0; i < added; ++i)
            put();
    };
    list(floors, addedFloors, residuesAt, [&] { putFloor(out, settings.extraFloorType, books); });
    list(residues, addedResidues, mappingsAt, [&] { putResidue(out, settings, books); });
    list(mappings, addedMappings, mappingsEnd, [&] { putMapping(out); });
    copyBits(in, out, static_cast<long>(setup.bytes) * 8 - mappingsEnd);
    return out.take();
}

} // namespace

std::vector<std::uint8_t> encodeOggVorbis(int frames, const OggVorbisSettings& settings,
                                          const VorbisBlockFill& fill) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, settings.channels, settings.rate, settings.quality) != 0) {
        vorbis_info_clear(&info);
        throw std::invalid_argument("qvtest: the Vorbis encoder refused its settings");
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, settings.serialNumber);
    std::vector<std::uint8_t> out;
    ogg_page page;
    auto append = [&] {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    ogg_packet id, comments, books;
    vorbis_analysis_headerout(&dsp, &comment, &id, &comments, &books);
    // libvorbis packs a comment into a buffer grown a few hundred bytes at a time, which takes minutes for
    // megabytes: a large tag's packet is written here instead.
    std::vector<unsigned char> tagged;
    if (settings.tagBytes > 0) {
        auto appendU32 = [&](std::size_t value) {
            for (int i = 0; i < 4; ++i)
                tagged.push_back(static_cast<unsigned char>(value >> (8 * i)));
        };
        const std::string vendor = "qvtest";
        std::string tag = "COVERART=";
        tag.resize(std::max(settings.tagBytes, tag.size()), 'x');
        tagged = {3, 'v', 'o', 'r', 'b', 'i', 's'};
        appendU32(vendor.size());
        tagged.insert(tagged.end(), vendor.begin(), vendor.end());
        appendU32(1);
        appendU32(tag.size());
        tagged.insert(tagged.end(), tag.begin(), tag.end());
        tagged.push_back(1); // the framing bit
        comments.packet = tagged.data();
        comments.bytes = static_cast<long>(tagged.size());
    }
    std::vector<unsigned char> extended;
    if (settings.extraCodebookEntries > 0 || settings.extraFloors > 0 || settings.extraResidues > 0 ||
        settings.extraMappings > 0) {
        extended = withExtras(books, settings);
        books.packet = extended.data();
        books.bytes = static_cast<long>(extended.size());
    }
    if (settings.blockSizeExponents != 0)
        id.packet[28] =
            static_cast<unsigned char>(settings.blockSizeExponents << 4 | settings.blockSizeExponents);
    ogg_stream_packetin(&stream, &id);
    ogg_stream_packetin(&stream, &comments);
    ogg_stream_packetin(&stream, &books);
    // The headers end on a page of their own, so the audio starts on a fresh page as decoders expect.
    while (ogg_stream_flush(&stream, &page) != 0)
        append();
    auto drain = [&] {
        ogg_packet packet;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                if (settings.pagePerPacket) {
                    while (ogg_stream_flush(&stream, &page) != 0)
                        append();
                } else {
                    while (ogg_stream_pageout(&stream, &page) != 0)
                        append();
                }
            }
        }
    };
    for (int done = 0; done < frames; done += 4096) {
        const int count = std::min(4096, frames - done);
        float** buffer = vorbis_analysis_buffer(&dsp, count);
        fill(buffer, done, count);
        vorbis_analysis_wrote(&dsp, count);
        drain();
    }
    // End of stream: the last packets, and the page that declares the stream's length.
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    while (ogg_stream_flush(&stream, &page) != 0)
        append();
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

} // namespace qvtest
