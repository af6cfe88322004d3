/*
 * Checks the generated fonts by reading their binary headers and table directories directly. For
 * each display weight the .otf file is the reference: the .eot must carry it unchanged at its end,
 * and the .woff must give back its tables with the same bytes. The fields of .otf, .ttf and .woff
 * are read as big-endian and those of .eot as little-endian, so the two kinds of reader must not
 * be mixed up.
 */
#include "tests/tools/assetgen/GeneratedFiles.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <map>
#include <memory>

using namespace assetgen_test;

namespace {

struct SfntTable {
    std::uint32_t checksum, offset, length;
};

// The table count sits at byte 4 and the 16-byte records start at byte 12, each holding tag,
// checksum, offset and length; record 2 starts at 12 + 32 = 44. The readers use at(), so a font
// that is cut short throws instead of reading past its end.
std::map<std::uint32_t, SfntTable> sfntTables(const Bytes& font) {
    std::map<std::uint32_t, SfntTable> tables;
    for (std::uint32_t i = 0; i < be16(font, 4); ++i) {
        const std::size_t record = 12 + 16 * i;
        tables[be32(font, record)] = {be32(font, record + 4), be32(font, record + 8),
                                      be32(font, record + 12)};
    }
    return tables;
}

class DisplayFontWeight : public testing::TestWithParam<const char*> {
protected:
    Bytes file(const char* extension) const {
        return readBytes(builtinFile(std::string("assets/fonts/") + GetParam() + extension));
    }
};

TEST_P(DisplayFontWeight, OpenTypeFileHasCffOutlinesAndTwelveTables) {
    const Bytes otf = file(".otf");
    ASSERT_GE(otf.size(), 12u);
    EXPECT_EQ(be32(otf, 0), 0x4F54544Fu); // "OTTO"
    EXPECT_EQ(be16(otf, 4), 12u);
}

TEST_P(DisplayFontWeight, EmbeddedOpenTypeWrapsTheFontUnchanged) {
    const Bytes otf = file(".otf");
    const Bytes eot = file(".eot");
    // Besides leaving room for the 80-byte fixed header, this keeps the comparison below from
    // stepping back past the start of the file.
    ASSERT_GT(eot.size(), otf.size() + 80);
    EXPECT_EQ(le32(eot, 0), eot.size());  // EOTSize
    EXPECT_EQ(le32(eot, 4), otf.size());  // FontDataSize
    EXPECT_EQ(le32(eot, 8), 0x00020001u); // Version
    EXPECT_EQ(le32(eot, 12), 0u);         // Flags: not compressed
    EXPECT_EQ(le16(eot, 34), 0x504Cu);    // MagicNumber
    EXPECT_TRUE(std::equal(otf.begin(), otf.end(), eot.end() - static_cast<std::ptrdiff_t>(otf.size())));

    // The four names and the empty root string run from the fixed header up to the font data.
    std::size_t at = 80;
    // A field is two padding bytes, a 16-bit length in bytes and then the text, so an empty one
    // moves on by just 4.
    for (int field = 0; field < 5; ++field) {
        ASSERT_EQ(le16(eot, at), 0u) << "padding before name field " << field;
        at += 4 + le16(eot, at + 2);
    }
    EXPECT_EQ(at, eot.size() - otf.size());
    EXPECT_GT(le16(eot, 82), 0u) << "the family name is filled in";
}

TEST_P(DisplayFontWeight, WoffDirectoryAndTablesRebuildTheFontByteForByte) {
    const Bytes otf = file(".otf");
    const Bytes woff = file(".woff");
    ASSERT_GE(woff.size(), 44u);
    EXPECT_EQ(be32(woff, 0), 0x774F4646u); // "wOFF"
    EXPECT_EQ(be32(woff, 4), be32(otf, 0));
    EXPECT_EQ(be32(woff, 8), woff.size());
    EXPECT_EQ(be16(woff, 12), be16(otf, 4));
    EXPECT_EQ(be32(woff, 16), otf.size()) << "stated font data size";
    EXPECT_LT(woff.size(), otf.size()) << "tables are compressed";

    const auto original = sfntTables(otf);
    std::uint32_t previousTag = 0;
    for (std::uint32_t i = 0; i < be16(woff, 12); ++i) {
        // The WOFF header takes 44 bytes and a directory entry 20, so entry 2 starts at byte 84.
        const std::size_t entry = 44 + 20 * i;
        const std::uint32_t tag = be32(woff, entry), offset = be32(woff, entry + 4),
                            stored = be32(woff, entry + 8), length = be32(woff, entry + 12),
                            checksum = be32(woff, entry + 16);
        SCOPED_TRACE(tag);
        // Being strictly greater also rules out a tag that is listed twice.
        EXPECT_GT(tag, previousTag) << "tables in ascending tag order";
        previousTag = tag;
        ASSERT_EQ(original.count(tag), 1u);
        const SfntTable& table = original.at(tag);
        EXPECT_EQ(length, table.length);
        EXPECT_EQ(checksum, table.checksum);
        EXPECT_EQ(offset % 4, 0u);
        // Widened before adding, so that where std::size_t has 64 bits a huge offset cannot wrap
        // round and pass.
        ASSERT_LE(std::size_t(offset) + stored, woff.size());
        ASSERT_LE(stored, length);

        Bytes content(woff.begin() + offset, woff.begin() + offset + stored);
        // WOFF keeps a table as it is when compression would not shrink it; only a stored size
        // below the real length means zlib data.
        if (stored < length) {
            int size = 0;
            // The decoder hands over memory from malloc, and the pointer frees it even when an
            // assertion leaves the test early.
            std::unique_ptr<char, decltype(&std::free)> inflated(
                stbi_zlib_decode_malloc(reinterpret_cast<const char*>(content.data()),
                                        static_cast<int>(stored), &size),
                &std::free);
            ASSERT_TRUE(inflated);
            content.assign(inflated.get(), inflated.get() + size);
        }
        ASSERT_EQ(content.size(), length);
        EXPECT_TRUE(std::equal(content.begin(), content.end(), otf.begin() + table.offset));
    }
}

INSTANTIATE_TEST_SUITE_P(Geomanist, DisplayFontWeight,
                         testing::Values("Geomanist-Black", "Geomanist-Medium", "Geomanist-Ultra"));

class EngineTextFont : public testing::TestWithParam<const char*> {};

TEST_P(EngineTextFont, IsATrueTypeFontWithANameTable) {
    const Bytes ttf = readBytes(builtinFile(GetParam()));
    ASSERT_GE(ttf.size(), 12u);
    EXPECT_EQ(be32(ttf, 0), 0x00010000u);
    const auto tables = sfntTables(ttf);
    EXPECT_EQ(tables.count(0x6E616D65u), 1u); // "name"
    EXPECT_EQ(tables.count(0x676C7966u), 1u); // "glyf"
}

INSTANTIATE_TEST_SUITE_P(Feather, EngineTextFont,
                         testing::Values("feather/fonts/nokiafc22.ttf", "feather/fonts/monsterrat.ttf"));

} // namespace
