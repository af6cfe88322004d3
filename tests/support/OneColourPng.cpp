#include "tests/support/OneColourPng.h"

#include <array>
#include <fstream>
#include <stdexcept>

namespace qvtest {

namespace {

std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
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
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
    put32(out, static_cast<std::uint32_t>(data.size()));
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
        if (_used == 0) bytes.push_back(0);
        bytes.back() = static_cast<std::uint8_t>(bytes.back() | (bit << _used));
        _used = (_used + 1) % 8;
    }
    int _used = 0;
};

// `count` zero bytes in one block of fixed codes: a literal zero, then copies of 258 from one back.
std::vector<std::uint8_t> zlibOfZeros(std::uint64_t count) {
    BitWriter w;
    w.bits(1, 1); // the last block
    w.bits(1, 2); // fixed codes
    const auto literalZero = [&] { w.code(0x30, 8); };
    std::uint64_t left = count;
    if (left > 0) {
        literalZero();
        --left;
    }
    for (; left >= 258; left -= 258) {
        w.code(0xC5, 8); // length 258
        w.code(0, 5);    // distance 1
    }
    for (; left > 0; --left)
        literalZero();
    w.code(0, 7); // end of block
    std::vector<std::uint8_t> out{0x78, 0x01};
    out.insert(out.end(), w.bytes.begin(), w.bytes.end());
    put32(out, static_cast<std::uint32_t>((count % 65521) << 16 | 1)); // Adler-32 of zeros
    return out;
}

} // namespace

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

void writeOneColourPng(const std::string& path, std::uint32_t width, std::uint32_t height,
                       std::uint32_t rgb) {
    const auto bytes = oneColourPng(width, height, rgb);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file) throw std::runtime_error("cannot write " + path);
}

} // namespace qvtest
