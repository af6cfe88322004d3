#include "tests/support/OggVorbisEncoder.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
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

// `setup` with the codebooks that `settings` adds after its last one.
std::vector<unsigned char> withExtraCodebooks(const ogg_packet& setup, const OggVorbisSettings& settings) {
    oggpack_buffer in;
    oggpack_readinit(&in, setup.packet, static_cast<int>(setup.bytes));
    for (int i = 0; i < 7; ++i) // the packet's type and "vorbis"
        oggpack_read(&in, 8);
    const long books = oggpack_read(&in, 8) + 1;
    for (long book = 0; book < books; ++book)
        skipCodebook(in);
    const long booksEnd = oggpack_bits(&in);
    const long added = std::min<long>(settings.extraCodebooks, 256 - books);

    oggpack_readinit(&in, setup.packet, static_cast<int>(setup.bytes));
    PackedBits out;
    copyBits(in, out, 7 * 8);
    oggpack_read(&in, 8);
    out.put(static_cast<unsigned long>(books + added - 1), 8);
    copyBits(in, out, booksEnd - 8 * 8);
    // A complete code: with k bits for the longest codeword, 2^k - n entries of k - 1 bits and the rest of
    // k, lengths in order given as runs of each length.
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
        out.put(1, 1); // lengths in order
        out.put(static_cast<unsigned long>((shorter > 0 ? longest - 1 : longest) - 1), 5);
        long done = 0;
        if (shorter > 0) {
            out.put(static_cast<unsigned long>(shorter), bitsFor(static_cast<unsigned long>(count)));
            done = shorter;
        }
        out.put(static_cast<unsigned long>(count - done), bitsFor(static_cast<unsigned long>(count - done)));
        out.put(static_cast<unsigned long>(settings.extraCodebookLookup), 4);
        if (settings.extraCodebookLookup == 0) continue;
        out.put(0, 32); // the least value
        out.put(0, 32); // the step
        out.put(0, 4);  // a bit a value
        out.put(0, 1);  // not a sequence
        out.zeros(values);
    }
    copyBits(in, out, static_cast<long>(setup.bytes) * 8 - booksEnd);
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
    if (settings.extraCodebookEntries > 0) {
        extended = withExtraCodebooks(books, settings);
        books.packet = extended.data();
        books.bytes = static_cast<long>(extended.size());
    }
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
