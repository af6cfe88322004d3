#pragma once
#include "tools/assetgen/Bytes.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// A read-only view of an OpenType/TrueType file: its table directory and the few fields that the
// web-font wrappers copy into their headers. Throws std::runtime_error on a malformed file.
class SfntFont {
public:
    struct Table {
        std::uint32_t tag = 0;
        std::uint32_t checksum = 0;
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };

    explicit SfntFont(Bytes data);

    const Bytes& data() const { return data_; }
    std::uint32_t flavor() const { return flavor_; } // 0x00010000 or 'OTTO'
    // In the file's own order.
    const std::vector<Table>& tables() const { return tables_; }
    const Table* find(const char tag[5]) const;

    // From "OS/2" (zero when the table is missing).
    std::array<std::uint8_t, 10> panose() const;
    std::uint16_t weightClass() const;
    std::uint16_t fsType() const;
    bool italic() const;
    std::array<std::uint32_t, 4> unicodeRanges() const;
    std::array<std::uint32_t, 2> codePageRanges() const;
    // From "head".
    std::uint32_t checksumAdjustment() const;
    std::uint16_t majorVersion() const;
    std::uint16_t minorVersion() const;

    // A Windows (platform 3, Unicode BMP) name record as UTF-16 code units; empty when absent.
    std::u16string name(std::uint16_t nameId) const;

private:
    std::uint16_t u16(std::size_t offset) const;
    std::uint32_t u32(std::size_t offset) const;
    // Offset of a field inside a table, or throws when the table is too short for it.
    std::size_t field(const char tag[5], std::size_t offsetInTable, std::size_t size) const;

    Bytes data_;
    std::uint32_t flavor_ = 0;
    std::vector<Table> tables_;
};

// Packs a four-letter tag the way sfnt files store it.
std::uint32_t sfntTag(const char tag[5]);

} // namespace assetgen
