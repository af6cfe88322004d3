#include "tests/tools/assetgen/GeneratedFiles.h"

#include <gtest/gtest.h>

#include <memory>

using namespace assetgen_test;

namespace {

Pixels decode(const std::string& assetId) {
    return decodePng(builtinFile(assetId));
}

struct PictureCase {
    const char* id;
    int width, height;
};

void PrintTo(const PictureCase& c, std::ostream* os) {
    *os << c.id;
}

class EngineImageFormat : public testing::TestWithParam<PictureCase> {};

TEST_P(EngineImageFormat, IsAnEightBitRgbaPngOfTheGivenSize) {
    const Bytes png = readBytes(builtinFile(GetParam().id));
    ASSERT_GE(png.size(), 33u);
    const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_TRUE(std::equal(signature, signature + 8, png.begin()));
    // IHDR is always the first chunk: width, height, bit depth, colour type (6 = RGBA).
    EXPECT_EQ(be32(png, 16), static_cast<std::uint32_t>(GetParam().width));
    EXPECT_EQ(be32(png, 20), static_cast<std::uint32_t>(GetParam().height));
    EXPECT_EQ(png[24], 8);
    EXPECT_EQ(png[25], 6);
    const Pixels pixels = decode(GetParam().id);
    EXPECT_EQ(pixels.width, GetParam().width);
    EXPECT_EQ(pixels.height, GetParam().height);
}

INSTANTIATE_TEST_SUITE_P(BuiltinPictures, EngineImageFormat,
                         testing::Values(PictureCase{"feather/images/ui/button.png", 80, 60},
                                         PictureCase{"feather/images/logo/default.png", 16, 16}));

TEST(EngineButtonImage, StacksThreeRoundedFramesThatReadAsNormalHighlightAndPressed) {
    const Pixels button = decode("feather/images/ui/button.png");
    ASSERT_EQ(button.height, 60);
    double face[3];
    for (int frame = 0; frame < 3; ++frame) {
        const int top = frame * 20;
        SCOPED_TRACE(frame);
        // Rounded corners leave the very corners clear, and each frame fills its own 20 rows.
        EXPECT_LT(button.at(0, top)[3], 64);
        EXPECT_LT(button.at(79, top + 19)[3], 64);
        EXPECT_EQ(button.at(40, top)[3], 255);
        EXPECT_EQ(button.at(40, top + 19)[3], 255);
        // A dark rim around a lighter face.
        EXPECT_LT(button.luminance(40, top), 60.0);
        face[frame] = button.luminance(40, top + 10);
        EXPECT_GT(face[frame], button.luminance(40, top) + 20.0);
    }
    EXPECT_GT(face[1], face[0] + 40.0) << "the highlight must stand out from the normal frame";
    EXPECT_LT(face[2], face[0]) << "the pressed frame must look sunk";
}

TEST(EngineLogoImage, IsAnOpaqueTileWithABrightMarkInTheMiddle) {
    const Pixels logo = decode("feather/images/logo/default.png");
    ASSERT_EQ(logo.width, 16);
    EXPECT_EQ(logo.at(8, 1)[3], 255);
    EXPECT_LT(logo.at(0, 0)[3], 255); // rounded tile corner
    EXPECT_GT(logo.luminance(9, 7), 150.0);
    EXPECT_LT(logo.luminance(1, 8), 60.0);
}

} // namespace
