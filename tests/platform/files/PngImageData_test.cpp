#include "platform/files/PngImageData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

// The signature and a header chunk (its checksum is not looked at).
std::vector<std::uint8_t> headerOf(std::uint32_t width, std::uint32_t height, std::uint8_t bitDepth,
                                   std::uint8_t colourType, std::uint8_t interlace) {
    std::vector<std::uint8_t> bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                    0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    for (std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<std::uint8_t>(v >> shift));
    bytes.insert(bytes.end(), {bitDepth, colourType, 0, 0, interlace, 0, 0, 0, 0});
    return bytes;
}

struct DeclaredCase {
    const char* name;
    std::vector<std::uint8_t> header;
    std::optional<std::uint64_t> size;
};

class PngImageDataDeclared : public ::testing::TestWithParam<DeclaredCase> {};

TEST_P(PngImageDataDeclared, SizeOfTheRowsByTheHeader) {
    const auto& header = GetParam().header;
    EXPECT_EQ(platform::PngImageData::declaredSize(header.data(), header.size()), GetParam().size);
}

INSTANTIATE_TEST_SUITE_P(
    Headers, PngImageDataDeclared,
    ::testing::Values(
        // Each row its filter byte and its samples, bits of a row rounded up to whole bytes.
        DeclaredCase{"Rgba8", headerOf(3, 3, 8, 6, 0), 3 * (12 + 1)},
        DeclaredCase{"Grey1", headerOf(9, 2, 1, 0, 0), 2 * (2 + 1)},
        DeclaredCase{"Rgb16", headerOf(2, 1, 16, 2, 0), 1 * (12 + 1)},
        // Passes 1, 4, 5, 6 and 7 hold pixels of a 3 x 3 picture: 1x1, 1x1, 2x1, 1x2, 3x1.
        DeclaredCase{"InterlacedRgba8", headerOf(3, 3, 8, 6, 1), 5 + 5 + 9 + 2 * 5 + 13},
        DeclaredCase{"InterlacedOnePixel", headerOf(1, 1, 8, 0, 1), 2},
        DeclaredCase{"RgbOfFourBits", headerOf(2, 2, 4, 2, 0), std::nullopt},
        DeclaredCase{"PaletteOfSixteenBits", headerOf(2, 2, 16, 3, 0), std::nullopt},
        DeclaredCase{"UnknownInterlace", headerOf(2, 2, 8, 6, 2), std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
