/*
 * Builds PNG pictures byte by byte, either in memory or straight into a file, with compressed data
 * laid out by hand instead of by a compressor. In memory, rows or a count of zeros become a zlib
 * stream, which is wrapped as IDAT between the header chunk and IEND. Plain zeros get
 * Huffman-coded copies, while arbitrary samples go into stored blocks. The noise writer streams
 * its rows, so it must work out the chunk's length before the first row and carry both checksums
 * along. Another writer splices a chunk of zeros into a finished PNG right after its header.
 */
#include "tests/support/OneColourPng.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <fstream>
#include <stdexcept>
#include <zlib.h>

namespace qvtest {

namespace {

// Hides zlib's function of the same name inside this namespace, so the writers further down call
// `crc32_z` to reach zlib's. Passing an earlier result as `crc` continues that sum over more
// bytes.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
    // Built on the first call and kept: entry n is the remainder of the byte n after eight shifts,
    // so the loop below takes a whole byte at a time.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    // Inverted on the way in and again on the way out; the two cancel between calls, which is what
    // lets a sum be continued.
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Most significant byte first, as PNG's numbers and zlib's closing Adler-32 both are: 0x01020304
// becomes 01 02 03 04.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// Appends one whole chunk. `type` must have four characters, and `data` must not be `out` itself,
// which grows while it is read.
void chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
    put32(out, static_cast<std::uint32_t>(data.size()));
    // Taken after the length is written, because a chunk's CRC covers its type and data but not
    // its length.
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, crc32(out.data() + start, out.size() - start));
}

// Deflate's bits, least significant first; Huffman codes go most significant first.
class BitWriter {
public:
    std::vector<std::uint8_t> bytes;
    void bits(std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i)
            put((value >> i) & 1);
    }
    void code(std::uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i)
            put((value >> i) & 1);
    }

private:
    void put(std::uint32_t bit) {
        // A byte is added only when a bit needs it, so the unused high bits of the last one stay 0
        // and whatever is appended next starts on a byte boundary.
        if (_used == 0) bytes.push_back(0);
        bytes.back() = static_cast<std::uint8_t>(bytes.back() | (bit << _used));
        _used = (_used + 1) % 8;
    }
    // Bits already filled in the last byte, 0 to 7; 0 means that the next bit opens a new byte.
    int _used = 0;
};

// `count` zero bytes in one block of fixed codes: a literal zero, then copies of 258 from one back.
std::vector<std::uint8_t> zlibOfZeros(std::uint64_t count) {
    // For 600 zeros: one literal, two copies (516 bytes), then 83 literals. The stream's first
    // byte is 0x63: the three header bits 1, 1, 0, then the first five bits of 0x30, lowest bit
    // first.
    BitWriter w;
    w.bits(1, 1); // the last block
    w.bits(1, 2); // fixed codes
    const auto literalZero = [&] { w.code(0x30, 8); };
    std::uint64_t left = count;
    // A copy from one back needs a byte before it, so the first zero has to be a literal. A count
    // of 0 leaves a block holding just its end code.
    if (left > 0) {
        literalZero();
        --left;
    }
    for (; left >= 258; left -= 258) {
        // Length 258 is symbol 285. The fixed codes for symbols 280 to 287 start at 0xC0, so it is
        // 0xC0 + 5, and it takes no extra bits.
        w.code(0xC5, 8); // length 258
        w.code(0, 5);    // distance 1
    }
    for (; left > 0; --left)
        literalZero();
    w.code(0, 7); // end of block
    // Deflate with a 32 KB window; the second byte makes the pair, read as 0x7801, a multiple of
    // 31 as zlib requires.
    std::vector<std::uint8_t> out{0x78, 0x01};
    out.insert(out.end(), w.bytes.begin(), w.bytes.end());
    // Zeros leave the low sum at 1, and the high sum gains that 1 for each byte, so it is the
    // count modulo 65521.
    put32(out, static_cast<std::uint32_t>((count % 65521) << 16 | 1)); // Adler-32 of zeros
    return out;
}

// `count` zero bytes in one block of codes of its own: a literal zero, then copies of 258 from one back,
// each one bit for the length and one for the distance.
std::vector<std::uint8_t> denseZlibOfZeros(std::uint64_t count) {
    // Two bits stand for 258 bytes, so each full byte of copies inflates to 1032.
    BitWriter w;
    w.bits(1, 1); // the last block
    w.bits(2, 2); // codes of its own
    // Three counts, each stored less its minimum: 286 literal and length codes, one distance code,
    // and 18 lengths for the code that describes them.
    w.bits(286 - 257, 5);
    w.bits(1 - 1, 5);
    w.bits(18 - 4, 4);
    // The code lengths' own code: symbols 0, 1, 2 and 18 (a run of zeros), two bits each, in the
    // format's order 16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1.
    for (int length : {0, 0, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2})
        w.bits(static_cast<std::uint32_t>(length), 3);
    // Symbol 18 says that the next `run` symbols have no code. Its seven extra bits hold the run
    // less 11, so `run` must be from 11 to 138.
    const auto zeros = [&](std::uint32_t run) {
        w.code(3, 2);
        w.bits(run - 11, 7);
    };
    // Literal 0 and the end of the block two bits long, length 258 (symbol 285) one bit.
    w.code(2, 2);
    // Symbols 1 to 255 go unused: 138 + 117 = 255, split because one run cannot exceed 138.
    zeros(138);
    zeros(117);
    w.code(2, 2);
    // Symbols 257 to 284, the shorter lengths. The lengths sent must come to exactly the 286 + 1
    // declared: 1 + 255 + 1 + 28 + 1, then the distance.
    zeros(28);
    w.code(1, 2);
    w.code(1, 2); // distance 1 (symbol 0), one bit
    // So literal 0 is 10, the end 11, length 258 is 0 and distance 1 is 0.
    std::uint64_t left = count;
    if (left > 0) {
        w.code(2, 2);
        --left;
    }
    for (; left >= 258; left -= 258)
        w.code(0, 2);
    for (; left > 0; --left)
        w.code(2, 2);
    w.code(3, 2);
    std::vector<std::uint8_t> out{0x78, 0x01};
    out.insert(out.end(), w.bytes.begin(), w.bytes.end());
    put32(out, static_cast<std::uint32_t>((count % 65521) << 16 | 1));
    return out;
}

// The high half sums the successive values of the low half, so it depends on the order of the
// bytes. Reducing at each step keeps both sums far from overflowing.
std::uint32_t adler32(const std::vector<std::uint8_t>& data) {
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

// Stored blocks: the bytes as they are.
std::vector<std::uint8_t> zlibStored(const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> out{0x78, 0x01};
    std::size_t at = 0;
    // The body runs once even for no data, because the stream still needs a block marked last.
    // 70000 bytes make blocks of 65535 and 4465.
    do {
        const std::size_t length = std::min<std::size_t>(data.size() - at, 65535);
        const bool last = at + length == data.size();
        // The last-block flag and the two zero bits of the stored type, padded to a byte. Each
        // block starts on a byte boundary, so no bit writer is needed.
        out.push_back(last ? 1 : 0);
        // The length and then its complement, 16 bits each and least significant byte first,
        // unlike PNG's own numbers.
        for (std::uint32_t v : {std::uint32_t(length), std::uint32_t(~length & 0xFFFF)}) {
            out.push_back(static_cast<std::uint8_t>(v));
            out.push_back(static_cast<std::uint8_t>(v >> 8));
        }
        out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                   data.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
    } while (at < data.size());
    put32(out, adler32(data));
    return out;
}

// Grey and palette pictures (types 0 and 3) take the default of one sample.
int samplesPerPixel(std::uint8_t colourType) {
    switch (colourType) {
    case 2:
        return 3;
    case 4:
        return 2;
    case 6:
        return 4;
    default:
        return 1;
    }
}

std::vector<std::uint8_t> headerData(std::uint32_t width, std::uint32_t height, std::uint8_t bitDepth,
                                     std::uint8_t colourType, bool interlaced) {
    std::vector<std::uint8_t> data;
    put32(data, width);
    put32(data, height);
    // The two zeros are the compression and filter methods; the last byte is 1 for Adam7.
    data.insert(data.end(), {bitDepth, colourType, 0, 0, static_cast<std::uint8_t>(interlaced ? 1 : 0)});
    return data;
}

} // namespace

// `inflatedBytes` is independent of the size in the header: the data may inflate to less or more
// than height * (width + 1), which is what the rows would take.
std::vector<std::uint8_t> oneColourPngInflatingTo(std::uint32_t width, std::uint32_t height,
                                                  std::uint32_t rgb, std::uint64_t inflatedBytes) {
    std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    chunk(out, "IHDR", headerData(width, height, 8, 3, false));
    chunk(out, "PLTE",
          {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
           static_cast<std::uint8_t>(rgb)});
    chunk(out, "IDAT", denseZlibOfZeros(inflatedBytes));
    chunk(out, "IEND", {});
    return out;
}

// Samples are in plain row order over the whole picture, interlaced or not, with a pixel's
// channels side by side. Too few of them make `at` throw std::out_of_range.
std::vector<std::uint8_t> pngOfSamples(const PngSamples& picture) {
    const int channels = samplesPerPixel(picture.colourType);
    const int depth = picture.bitDepth;
    std::vector<std::uint8_t> rows;
    // Adam7's passes, or one pass of every pixel.
    struct Pass {
        std::uint32_t left, top, across, down;
    };
    const std::vector<Pass> passes =
        picture.interlaced ? std::vector<Pass>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                               {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}
                           : std::vector<Pass>{{0, 0, 1, 1}};
    for (const Pass& pass : passes) {
        // A pass with no columns must leave no filter bytes either. At a width of 4 the second
        // pass, starting at column 4, is skipped; a pass with no rows ends in the loop below.
        if (pass.left >= picture.width) continue;
        for (std::uint32_t y = pass.top; y < picture.height; y += pass.down) {
            rows.push_back(0); // no filter
            std::uint32_t bits = 0;
            int used = 0;
            for (std::uint32_t x = pass.left; x < picture.width; x += pass.across) {
                for (int c = 0; c < channels; ++c) {
                    const std::uint16_t sample =
                        picture.samples.at((std::size_t(y) * picture.width + x) * channels + std::size_t(c));
                    if (depth == 16) {
                        rows.push_back(static_cast<std::uint8_t>(sample >> 8));
                        rows.push_back(static_cast<std::uint8_t>(sample));
                        continue;
                    }
                    // The first sample takes the highest bits: at depth 2, samples 1, 2, 3, 0 make
                    // 0x6C. Below 8 bits a sample must fit its depth, or it spills into the one
                    // before it. Depths 1, 2, 4 and 8 divide a byte, so `used` reaches exactly 8.
                    bits = bits << depth | sample;
                    used += depth;
                    if (used == 8) {
                        rows.push_back(static_cast<std::uint8_t>(bits));
                        bits = 0;
                        used = 0;
                    }
                }
            }
            // Each row ends on a whole byte: three samples of 2 bits are shifted up by 2, leaving
            // zeros at the bottom.
            if (used > 0) rows.push_back(static_cast<std::uint8_t>(bits << (8 - used)));
        }
    }
    // These follow the last row inside the compressed data, so the Adler-32 covers them as well.
    rows.insert(rows.end(), picture.extraBytes, 0);
    std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    chunk(
        out, "IHDR",
        headerData(picture.width, picture.height, picture.bitDepth, picture.colourType, picture.interlaced));
    // PNG wants the palette before the transparency, and both before the image data.
    if (!picture.palette.empty()) chunk(out, "PLTE", picture.palette);
    if (!picture.transparency.empty()) chunk(out, "tRNS", picture.transparency);
    chunk(out, "IDAT", zlibStored(rows));
    chunk(out, "IEND", {});
    return out;
}

std::vector<std::uint8_t> oneColourPng(std::uint32_t width, std::uint32_t height, std::uint32_t rgb) {
    std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    put32(header, width);
    put32(header, height);
    header.insert(header.end(), {8, 3, 0, 0, 0}); // 8-bit palette indices
    chunk(out, "IHDR", header);
    chunk(out, "PLTE",
          {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
           static_cast<std::uint8_t>(rgb)});
    // Each row is its filter byte, 0, and its indices, all 0.
    chunk(out, "IDAT", zlibOfZeros(static_cast<std::uint64_t>(height) * (width + 1ull)));
    chunk(out, "IEND", {});
    return out;
}

namespace {

// Does not report failure: the stream remembers it, and callers test the stream once they have
// written everything.
void writeAll(std::ofstream& file, const std::vector<std::uint8_t>& bytes) {
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> bigEndian(std::uint32_t v) {
    std::vector<std::uint8_t> out;
    put32(out, v);
    return out;
}

} // namespace

void writeNoisePng(const std::string& path, std::uint32_t width, std::uint32_t height,
                   std::uint8_t bitDepth) {
    if (bitDepth != 8 && bitDepth != 16) throw std::invalid_argument("noise is written at 8 or 16 bits");
    // The filter byte, then four channels of one or two bytes each.
    const std::uint64_t rowBytes = 1 + std::uint64_t{width} * 4 * (bitDepth / 8);
    const std::uint64_t data = rowBytes * height;
    constexpr std::uint64_t kBlock = 65535;
    const std::uint64_t blocks = std::max<std::uint64_t>(1, (data + kBlock - 1) / kBlock);
    // The chunk's length goes out before its data, so it is computed here: 2 for the zlib header,
    // 5 for each block's header, the rows, and 4 for the Adler-32. At 100 by 200 and 8 bits, rows
    // of 401 bytes make 80200, in two blocks: 80216.
    const std::uint64_t zlibBytes = 2 + blocks * 5 + data + 4;
    if (zlibBytes > 0x7FFFFFFFu) throw std::invalid_argument("the noise does not fit one chunk");

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    writeAll(file, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
    std::vector<std::uint8_t> header;
    chunk(header, "IHDR", headerData(width, height, bitDepth, 6, false));
    writeAll(file, header);
    // zlib's sums, which keep their speed in an unoptimised build.
    std::uint32_t crc = 0, adler = 1;
    // Everything between the chunk's type and its CRC must pass through here, or the CRC will not
    // match. The length and the CRC itself go round it.
    const auto chunkData = [&](const std::vector<std::uint8_t>& bytes) {
        crc = static_cast<std::uint32_t>(crc32_z(crc, bytes.data(), bytes.size()));
        writeAll(file, bytes);
    };
    writeAll(file, bigEndian(static_cast<std::uint32_t>(zlibBytes)));
    crc = static_cast<std::uint32_t>(crc32_z(0, reinterpret_cast<const Bytef*>("IDAT"), 4));
    writeAll(file, {'I', 'D', 'A', 'T'});
    chunkData({0x78, 0x01});
    // The rows one after another, cut into stored blocks wherever a block is full.
    std::uint64_t seed = 0x9E3779B97F4A7C15ull, leftInBlock = 0, written = 0;
    std::vector<std::uint8_t> row(rowBytes), out;
    for (std::uint32_t y = 0; y < height; ++y) {
        row[0] = 0;
        for (std::uint64_t i = 1; i < rowBytes; ++i) {
            seed ^= seed << 13;
            seed ^= seed >> 7;
            seed ^= seed << 17;
            row[i] = static_cast<std::uint8_t>(seed >> 24);
        }
        // Summed over the row alone, before block headers are mixed in: Adler-32 covers the
        // inflated bytes, while the CRC covers the bytes as stored.
        adler = static_cast<std::uint32_t>(adler32_z(adler, row.data(), row.size()));
        out.clear();
        for (std::uint64_t at = 0; at < rowBytes;) {
            // With rows of 401 bytes, the first block fills 172 bytes into row 163, so the second
            // block's header lands in the middle of that row.
            if (leftInBlock == 0) {
                const std::uint64_t length = std::min(kBlock, data - written);
                // Length in the low half, complement in the high half, written lowest byte first:
                // 14665 (0x3949) gives 49 39 B6 C6.
                const std::uint32_t both = static_cast<std::uint32_t>(length | (~length & 0xFFFF) << 16);
                out.push_back(written + length == data ? 1 : 0);
                for (int shift = 0; shift < 32; shift += 8)
                    out.push_back(static_cast<std::uint8_t>(both >> shift));
                leftInBlock = length;
            }
            const std::uint64_t take = std::min(leftInBlock, rowBytes - at);
            out.insert(out.end(), row.begin() + static_cast<std::ptrdiff_t>(at),
                       row.begin() + static_cast<std::ptrdiff_t>(at + take));
            at += take;
            leftInBlock -= take;
            written += take;
        }
        chunkData(out);
    }
    // The Adler-32 belongs to the chunk's data, so it must enter the CRC before the CRC is
    // written.
    chunkData(bigEndian(adler));
    writeAll(file, bigEndian(crc));
    std::vector<std::uint8_t> end;
    chunk(end, "IEND", {});
    writeAll(file, end);
    if (!file) throw std::runtime_error("cannot write " + path);
}

void writePngCarrying(const std::string& path, const std::vector<std::uint8_t>& png, std::uint64_t bytes) {
    // The signature and the header chunk come first in every PNG.
    constexpr std::size_t kHead = 8 + 25;
    // Only the size of `png` is checked; its first 33 bytes are taken to be the signature and a
    // header chunk (length 4, type 4, data 13, CRC 4). PNG limits a chunk's length to 2^31 - 1.
    if (png.size() < kHead || bytes > 0x7FFFFFFFu) throw std::invalid_argument("no chunk of that size fits");
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(png.data()), kHead);
    writeAll(file, bigEndian(static_cast<std::uint32_t>(bytes)));
    // Ancillary, private, and safe to copy: a decoder that does not know it passes it by.
    const char type[4] = {'p', 'a', 'D', 'd'};
    file.write(type, 4);
    std::uint32_t crc = static_cast<std::uint32_t>(crc32_z(0, reinterpret_cast<const Bytef*>(type), 4));
    // One megabyte, shared between calls, to feed the CRC piece by piece instead of holding
    // `bytes` zeros in memory.
    static const std::vector<std::uint8_t> zeros(std::size_t{1} << 20, 0);
    for (std::uint64_t left = bytes; left > 0;) {
        const std::uint64_t take = std::min<std::uint64_t>(left, zeros.size());
        crc = static_cast<std::uint32_t>(crc32_z(crc, zeros.data(), take));
        left -= take;
    }
    // Past the end, the file system leaves a hole that reads as zeros.
    file.seekp(static_cast<std::streamoff>(bytes), std::ios::cur);
    // This write also makes the file reach past the gap, as seeking alone does not lengthen it.
    writeAll(file, bigEndian(crc));
    file.write(reinterpret_cast<const char*>(png.data()) + kHead,
               static_cast<std::streamsize>(png.size() - kHead));
    if (!file) throw std::runtime_error("cannot write " + path);
}

void writeOneColourPng(const std::string& path, std::uint32_t width, std::uint32_t height,
                       std::uint32_t rgb) {
    const auto bytes = oneColourPng(width, height, rgb);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The stream's error state persists, so this one test covers a failed open as well as a failed
    // write.
    if (!file) throw std::runtime_error("cannot write " + path);
}

} // namespace qvtest
