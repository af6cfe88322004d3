/*
 * Loads a font file's table directory once, then answers each query by reading big-endian values
 * straight from the kept bytes. The constructor checks that each listed table lies inside the
 * file; afterwards the getters go through find and field, which turn a tag and an offset within a
 * table into a position in the whole file. Reads past the end of the data throw instead of
 * returning a default.
 */
#include "tools/assetgen/SfntFont.h"

#include <optional>
#include <stdexcept>

namespace assetgen {

// The step through uint8_t stops a char above 0x7F from sign-extending over the higher bytes.
// "OTTO" becomes 0x4F54544F.
std::uint32_t sfntTag(const char tag[5]) {
    return (std::uint32_t(std::uint8_t(tag[0])) << 24) | (std::uint32_t(std::uint8_t(tag[1])) << 16) |
           (std::uint32_t(std::uint8_t(tag[2])) << 8) | std::uint32_t(std::uint8_t(tag[3]));
}

// The bytes must be in data_ before the first u32 call, since the readers work on the member.
SfntFont::SfntFont(Bytes data) : data_(std::move(data)) {
    flavor_ = u32(0);
    if (flavor_ != 0x00010000u && flavor_ != sfntTag("OTTO") && flavor_ != sfntTag("true"))
        throw std::runtime_error("assetgen: not an OpenType or TrueType font");
    const std::uint16_t count = u16(4);
    for (std::uint16_t i = 0; i < count; ++i) {
        // Directory records are 16 bytes each after a 12-byte header, so the record for i = 2
        // starts at byte 44.
        const std::size_t record = 12 + 16u * i;
        Table table{u32(record), u32(record + 4), u32(record + 8), u32(record + 12)};
        // The sum is taken in 64 bits because offset 0xFFFFFFF0 plus length 0x20 would wrap to
        // 0x10 in 32 bits and pass.
        if (std::uint64_t(table.offset) + table.length > data_.size())
            throw std::runtime_error("assetgen: font table runs past the end of the file");
        tables_.push_back(table);
    }
}

// With duplicate tags the first record wins. The pointer aims into tables_, so it lasts only as
// long as that vector is left unchanged.
const SfntFont::Table* SfntFont::find(const char tag[5]) const {
    const std::uint32_t wanted = sfntTag(tag);
    for (const Table& table : tables_)
        if (table.tag == wanted) return &table;
    return nullptr;
}

std::uint16_t SfntFont::u16(std::size_t offset) const {
    if (offset + 2 > data_.size()) throw std::runtime_error("assetgen: font file is truncated");
    return static_cast<std::uint16_t>((data_[offset] << 8) | data_[offset + 1]);
}

std::uint32_t SfntFont::u32(std::size_t offset) const {
    return (std::uint32_t(u16(offset)) << 16) | u16(offset + 2);
}

// The result counts from the start of the file, not of the table, so it can go directly to u16,
// u32 or data_.
std::size_t SfntFont::field(const char tag[5], std::size_t offsetInTable, std::size_t size) const {
    const Table* table = find(tag);
    if (!table || offsetInTable + size > table->length)
        throw std::runtime_error(std::string("assetgen: font lacks field in table ") + tag);
    return table->offset + offsetInTable;
}

// OS/2 field offsets are those of every table version from 1 on; version 0 lacks the code pages.
std::array<std::uint8_t, 10> SfntFont::panose() const {
    std::array<std::uint8_t, 10> result{};
    // A missing table gives zeros, but one that is present and too short throws in field.
    if (!find("OS/2")) return result;
    const std::size_t at = field("OS/2", 32, 10);
    for (std::size_t i = 0; i < 10; ++i)
        result[i] = data_[at + i];
    return result;
}

std::uint16_t SfntFont::weightClass() const {
    // Without the table the weight is 400, the regular weight.
    return find("OS/2") ? u16(field("OS/2", 4, 2)) : 400;
}

std::uint16_t SfntFont::fsType() const {
    return find("OS/2") ? u16(field("OS/2", 8, 2)) : 0;
}

bool SfntFont::italic() const {
    return find("OS/2") && (u16(field("OS/2", 62, 2)) & 1u) != 0;
}

std::array<std::uint32_t, 4> SfntFont::unicodeRanges() const {
    std::array<std::uint32_t, 4> result{};
    if (!find("OS/2")) return result;
    const std::size_t at = field("OS/2", 42, 16);
    for (std::size_t i = 0; i < 4; ++i)
        result[i] = u32(at + 4 * i);
    return result;
}

std::array<std::uint32_t, 2> SfntFont::codePageRanges() const {
    std::array<std::uint32_t, 2> result{};
    const Table* os2 = find("OS/2");
    // The version is tested before field is called, because a version 0 table may end before byte
    // 78 and would throw there.
    if (!os2 || u16(os2->offset) < 1) return result;
    const std::size_t at = field("OS/2", 78, 8);
    result[0] = u32(at);
    result[1] = u32(at + 4);
    return result;
}

std::uint32_t SfntFont::checksumAdjustment() const {
    return u32(field("head", 8, 4));
}

std::uint16_t SfntFont::majorVersion() const {
    return u16(field("head", 4, 2));
}

std::uint16_t SfntFont::minorVersion() const {
    return u16(field("head", 6, 2));
}

std::u16string SfntFont::name(std::uint16_t nameId) const {
    const Table* table = find("name");
    if (!table) return {};
    const std::size_t base = table->offset;
    const std::uint16_t count = u16(field("name", 2, 2));
    // String offsets in the records count from this storage area, not from the start of the table.
    const std::size_t storage = base + u16(field("name", 4, 2));
    // American English when the font has it, as Windows itself would show; else the first match.
    std::optional<std::size_t> chosen;
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::size_t record = field("name", 6 + 12u * i, 12);
        const std::uint16_t platform = u16(record), encoding = u16(record + 2), id = u16(record + 6);
        if (platform != 3 || encoding != 1 || id != nameId) continue;
        // The first match is kept as a fallback, and a later 0x0409 record replaces it and ends
        // the search.
        if (!chosen || u16(record + 4) == 0x0409) chosen = record;
        if (u16(record + 4) == 0x0409) break;
    }
    if (chosen) {
        const std::size_t record = *chosen;
        const std::size_t length = u16(record + 8), offset = storage + u16(record + 10);
        // This keeps the string within its own table, which is stricter than the end-of-file check
        // in u16.
        if (offset + length > base + table->length)
            throw std::runtime_error("assetgen: font name out of range");
        std::u16string text;
        // Length is in bytes, two per code unit; an odd last byte is dropped, so length 5 yields
        // two units.
        for (std::size_t at = offset; at + 1 < offset + length; at += 2)
            text.push_back(static_cast<char16_t>(u16(at)));
        return text;
    }
    return {};
}

} // namespace assetgen
