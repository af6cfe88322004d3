/*
 * Repackages a parsed sfnt font as a WOFF file in memory. The tables are sorted and their sizes
 * checked against the font data, then each is compressed or kept raw while a directory and a body
 * grow side by side. The header is written last, when both are ready, and its total length is
 * patched in once everything has been joined.
 */
#include "tools/assetgen/WoffWriter.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>

// The zlib compressor inside stb_image_write; its header declares it only for the implementation.
extern "C" unsigned char* stbi_zlib_compress(unsigned char* data, int data_len, int* out_len, int quality);

namespace assetgen {

namespace {

constexpr auto u16 = appendUint<ByteOrder::Big, 2>;
constexpr auto u32 = appendUint<ByteOrder::Big, 4>;

// Rounds up to a multiple of four: 5 becomes 8, and 8 stays 8.
std::uint32_t padded(std::uint32_t length) {
    return (length + 3u) & ~3u;
}

Bytes zlibCompress(const std::uint8_t* data, std::uint32_t length) {
    int size = 0;
    std::unique_ptr<unsigned char, decltype(&std::free)> compressed(
        stbi_zlib_compress(const_cast<unsigned char*>(data), static_cast<int>(length), &size, 8), &std::free);
    if (!compressed) throw std::runtime_error("assetgen: zlib compression failed");
    // The bytes are copied out before the unique_ptr frees the C buffer.
    return Bytes(compressed.get(), compressed.get() + size);
}

constexpr std::uint32_t kSignature = 0x774F4646; // "wOFF"
constexpr std::size_t kHeaderSize = 44;
constexpr std::size_t kDirectoryEntrySize = 20;

} // namespace

Bytes wrapWoff(const SfntFont& font) {
    std::vector<SfntFont::Table> tables = font.tables();
    // WOFF lists its tables in ascending tag order, whatever order the font file keeps.
    std::sort(tables.begin(), tables.end(), [](const auto& a, const auto& b) { return a.tag < b.tag; });

    // An sfnt file starts with a 12-byte header and a 16-byte record per table, so ten tables take
    // 172 bytes before any table data.
    std::uint32_t sfntSize = 12 + 16 * static_cast<std::uint32_t>(tables.size());
    for (const auto& table : tables)
        sfntSize += padded(table.length);
    if (sfntSize != font.data().size())
        throw std::runtime_error(
            "assetgen: font tables are not packed back to back; WOFF would misstate its size");

    Bytes directory;
    Bytes body;
    // Table data begins right after the directory: with ten tables, at 44 + 200 = 244.
    std::size_t offset = kHeaderSize + kDirectoryEntrySize * tables.size();
    for (const auto& table : tables) {
        const std::uint8_t* start = font.data().data() + table.offset;
        Bytes stored = zlibCompress(start, table.length);
        // Equal lengths in the directory mark a table as uncompressed, so a compressed result of
        // the same size must be replaced too.
        if (stored.size() >= table.length) stored.assign(start, start + table.length);
        u32(directory, table.tag);
        // Read before this table is appended, so the body size is the table's own start.
        u32(directory, static_cast<std::uint32_t>(offset + body.size()));
        u32(directory, static_cast<std::uint32_t>(stored.size()));
        u32(directory, table.length);
        u32(directory, table.checksum);
        body.insert(body.end(), stored.begin(), stored.end());
        // Padding keeps the next offset a multiple of four; the stored length above leaves it out.
        body.resize(padded(static_cast<std::uint32_t>(body.size())), 0);
    }

    Bytes out;
    u32(out, kSignature);
    u32(out, font.flavor());
    u32(out, 0); // total length, known at the end
    u16(out, static_cast<std::uint16_t>(tables.size()));
    u16(out, 0); // reserved
    u32(out, sfntSize);
    u16(out, font.majorVersion());
    u16(out, font.minorVersion());
    // These 20 bytes complete the 44-byte header after the 24 written so far.
    for (int i = 0; i < 5; ++i)
        u32(out, 0); // no metadata, no private data
    out.insert(out.end(), directory.begin(), directory.end());
    out.insert(out.end(), body.begin(), body.end());
    // Offset 8 is the placeholder behind the signature and flavor, four bytes each.
    storeUint<ByteOrder::Big, 4>(out, 8, static_cast<std::uint32_t>(out.size()));
    return out;
}

} // namespace assetgen
