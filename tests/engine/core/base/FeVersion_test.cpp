/*
 * Checks the version text with its optional suffix, and the pixels of the generated logo at chosen
 * points.
 */
#include "engine/core/base/FeVersion.h"

#include <gtest/gtest.h>

#include "engine/core/base/FeG.h"
#include "engine/core/base/GraphicLogo.h"
#include "engine/core/base/GraphicLogo.h"
#include "platform/drawing/BitmapData.h"

using feather::FeVersion;

namespace {

class FeVersionTest : public ::testing::Test {
protected:
    void TearDown() override { feather::FeG::teardown(); }
};

TEST_F(FeVersionTest, BannerNamesTheEngineAndItsNumbers) {
    struct Case {
        std::string sha, suffix;
    };
    // An empty sha adds no suffix, a short one is used whole, and a longer one is cut to its first
    // seven characters.
    for (const Case& c : {Case{"", ""}, Case{"abc", "@abc"}, Case{"0123456789abcdef", "@0123456"}}) {
        FeVersion::sha = c.sha;
        EXPECT_EQ(FeVersion(4, 2, 0).toString(), std::string(FeVersion::ENGINE_NAME) + " 4.2.0" + c.suffix);
    }
}

TEST(GraphicLogoTest, IsTheFiveColouredSquareOnTransparency) {
    auto logo = feather::GraphicLogo::create(10, 10);
    ASSERT_EQ(logo->width, 100);
    ASSERT_EQ(logo->height, 100);
    struct Case {
        int x, y;
        uint32_t color;
    };
    // Samples the centre and the four corners; the last point lies between the two upper corners
    // and must be fully transparent.
    for (Case c : {Case{50, 50, 0xFF00B922u}, Case{2, 2, 0xFFFFC132u}, Case{97, 2, 0xFFF5274Eu},
                   Case{2, 97, 0xFF3641FFu}, Case{97, 97, 0xFF04CDFBu}, Case{50, 2, 0x00000000u}}) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(logo->getPixel32(c.x, c.y), c.color);
    }
}

} // namespace
