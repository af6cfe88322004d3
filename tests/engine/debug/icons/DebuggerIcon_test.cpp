/*
 * Checks that each debugger icon shows its built-in picture, whether it is made directly or
 * through its class descriptor. A table drives the checks common to all icons: resource name,
 * size, colour and pixel equality. Separate tests then look at single pictures and at what happens
 * when a resource name is changed. Those names are mutable statics read whenever an icon is
 * constructed, so a test that changes one restores it before it ends.
 */
#include "engine/debug/icons/DebuggerIcon.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/base/FeError.h"
#include "engine/debug/icons/GraphicArrowLeft.h"
#include "engine/debug/icons/GraphicArrowRight.h"
#include "engine/debug/icons/GraphicBitmapLog.h"
#include "engine/debug/icons/GraphicCloseButton.h"
#include "engine/debug/icons/GraphicConsole.h"
#include "engine/debug/icons/GraphicCursorCross.h"
#include "engine/debug/icons/GraphicDrawDebug.h"
#include "engine/debug/icons/GraphicEraserTool.h"
#include "engine/debug/icons/GraphicFeather.h"
#include "engine/debug/icons/GraphicInteractive.h"
#include "engine/debug/icons/GraphicLog.h"
#include "engine/debug/icons/GraphicMaximizeButton.h"
#include "engine/debug/icons/GraphicMinimizeButton.h"
#include "engine/debug/icons/GraphicMoverTool.h"
#include "engine/debug/icons/GraphicStats.h"
#include "engine/debug/icons/GraphicWatch.h"
#include "engine/debug/icons/GraphicWindowHandle.h"

using namespace feather;

namespace {

struct IconCase {
    DebuggerIconClass iconClass;
    std::string resourceName;
    int size;
    // White marks on a clear ground; the others have colours of their own.
    bool white;
};

void PrintTo(const IconCase& c, std::ostream* os) {
    *os << c.iconClass.name;
}

// GoogleTest calls this while it registers the tests, before one of them runs, so the rows hold
// copies of the resource names from before the tests below replace them.
std::vector<IconCase> iconCases() {
    return {
        {GraphicMaximizeButton::iconClass(), GraphicMaximizeButton::resourceName, 10, true},
        {GraphicMinimizeButton::iconClass(), GraphicMinimizeButton::resourceName, 10, true},
        {GraphicCursorCross::iconClass(), GraphicCursorCross::resourceName, 11, true},
        {GraphicMoverTool::iconClass(), GraphicMoverTool::resourceName, 11, true},
        {GraphicEraserTool::iconClass(), GraphicEraserTool::resourceName, 11, true},
        {GraphicWindowHandle::iconClass(), GraphicWindowHandle::resourceName, 10, false},
        {GraphicInteractive::iconClass(), GraphicInteractive::resourceName, 11, true},
        {GraphicCloseButton::iconClass(), GraphicCloseButton::resourceName, 8, true},
        {GraphicArrowRight::iconClass(), GraphicArrowRight::resourceName, 11, true},
        {GraphicArrowLeft::iconClass(), GraphicArrowLeft::resourceName, 11, true},
        {GraphicConsole::iconClass(), GraphicConsole::resourceName, 11, true},
        {GraphicBitmapLog::iconClass(), GraphicBitmapLog::resourceName, 11, true},
        {GraphicWatch::iconClass(), GraphicWatch::resourceName, 11, true},
        {GraphicStats::iconClass(), GraphicStats::resourceName, 11, true},
        {GraphicLog::iconClass(), GraphicLog::resourceName, 11, true},
        {GraphicDrawDebug::iconClass(), GraphicDrawDebug::resourceName, 11, true},
        {GraphicFeather::iconClass(), GraphicFeather::resourceName, 12, false},
    };
}

// Pixels are 32 bit ARGB with alpha in the top byte, so 0xFF00FF00 gives 255.
uint32_t alphaOf(uint32_t argb) {
    return argb >> 24;
}

class DebuggerIconPicture : public ::testing::TestWithParam<IconCase> {};

TEST_P(DebuggerIconPicture, IsItsBuiltInPictureAtItsSizeUnderItsResourceName) {
    const IconCase& c = GetParam();
    // The expected name is the class name with each dot turned into an underscore behind a fixed
    // prefix: a class a.b gives bitmap_a_b. The loop may run over the whole string because the
    // prefix holds no dot.
    std::string expectedName = "__ASSET__:bitmap_" + c.iconClass.name;
    for (char& ch : expectedName)
        if (ch == '.') ch = '_';
    EXPECT_EQ(c.resourceName, expectedName);
    auto picture = c.iconClass.create({0, 0});
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, c.size);
    EXPECT_EQ(picture->height, c.size);
    int marked = 0;
    for (int y = 0; y < picture->height; ++y)
        for (int x = 0; x < picture->width; ++x) {
            const uint32_t p = picture->getPixel32(x, y);
            // A fully clear pixel cannot be seen, so it neither counts as marked nor has its
            // colour checked.
            if (alphaOf(p) == 0) continue;
            ++marked;
            if (!c.white) continue;
            // The shifts pick blue, green and red in turn. The limit of 240 lets a mark fall a
            // little short of pure white.
            for (int shift : {0, 8, 16})
                EXPECT_GE((p >> shift) & 0xFF, 240u) << x << "," << y;
        }
    // A mark, never a filled square.
    EXPECT_GT(marked, 4);
    if (c.white) {
        // Multiplying before dividing matters in whole numbers: size 11 gives 363 / 4 = 90 of 121
        // pixels as the limit, while 3 / 4 on its own would be 0.
        EXPECT_LT(marked, c.size * c.size * 3 / 4);
    }
}

TEST_P(DebuggerIconPicture, ASizeGivenToTheConstructorGivesWayToThePictures) {
    const IconCase& c = GetParam();
    // The size and the opaque green fill asked for here must both yield to the loaded picture,
    // whose size is checked.
    auto picture = c.iconClass.create({100, 100, false, 0xFF00FF00});
    EXPECT_EQ(picture->width, c.size);
    EXPECT_EQ(picture->height, c.size);
}

TEST_P(DebuggerIconPicture, MadeFromItsClassItIsTheSamePictureAsMadeDirectly) {
    const IconCase& c = GetParam();
    auto fromClass = c.iconClass.create({0, 0});
    // Left without arguments, create() has to give the same pixels as an explicit size of 0 by 0.
    auto again = c.iconClass.create();
    ASSERT_EQ(fromClass->width, again->width);
    for (int y = 0; y < again->height; ++y)
        for (int x = 0; x < again->width; ++x)
            ASSERT_EQ(fromClass->getPixel32(x, y), again->getPixel32(x, y));
}

INSTANTIATE_TEST_SUITE_P(AllSeventeen, DebuggerIconPicture, ::testing::ValuesIn(iconCases()));

TEST(DebuggerIcon, TheCursorCrossIsTwoLinesThroughTheCentre) {
    GraphicCursorCross cross;
    // The picture is 11 pixels wide and high, so column 5 and row 5 are its middle lines. The
    // point 2, 3 lies on neither and must be clear.
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(alphaOf(cross.getPixel32(5, i)), 255u);
        EXPECT_EQ(alphaOf(cross.getPixel32(i, 5)), 255u);
    }
    EXPECT_EQ(alphaOf(cross.getPixel32(2, 3)), 0u);
}

TEST(DebuggerIcon, TheWindowHandleStripesTheLowerRightHalfInBlackAndWhite) {
    GraphicWindowHandle handle;
    bool black = false, white = false;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const uint32_t p = handle.getPixel32(x, y);
            // Pixels with x + y below 9 lie above the diagonal and are clear. The diagonal itself,
            // such as 9, 0 or 4, 5, belongs to the striped half.
            if (x + y < 9) {
                EXPECT_EQ(alphaOf(p), 0u);
                continue;
            }
            // An alpha of 166 is about 65 percent of 255; the margin of 2 allows for rounding.
            EXPECT_NEAR(alphaOf(p), 166, 2);
            black = black || (p & 0xFFFFFF) == 0;
            white = white || (p & 0xFFFFFF) == 0xFFFFFF;
        }
    EXPECT_TRUE(black && white);
}

TEST(DebuggerIcon, TheFeatherIsTheColouredLogoOpaqueButForTheMiddleOfItsEdges) {
    GraphicFeather logo;
    EXPECT_EQ(logo.width, 12);
    // The four corners and the centre are opaque, while the two edge points checked below are less
    // than half opaque.
    for (auto [x, y] : {std::pair{0, 0}, {11, 0}, {0, 11}, {11, 11}, {6, 6}})
        EXPECT_EQ(alphaOf(logo.getPixel32(x, y)), 255u) << x << "," << y;
    EXPECT_LT(alphaOf(logo.getPixel32(5, 0)), 128u);
    EXPECT_LT(alphaOf(logo.getPixel32(0, 6)), 128u);
    const uint32_t middle = logo.getPixel32(6, 6);
    EXPECT_GT((middle >> 8) & 0xFF, (middle >> 16) & 0xFF) << "a green centre";
}

TEST(DebuggerIcon, ReplacingAResourceNameChangesWhatNewInstancesShow) {
    const std::string own = GraphicCloseButton::resourceName;
    auto before = std::make_shared<GraphicCloseButton>(0, 0);
    // An icon reads the name when it is constructed. The one made before keeps its 8 pixels, and
    // those made while the name is replaced, directly or through the class, get the 12 pixel
    // picture.
    GraphicCloseButton::resourceName = GraphicFeather::resourceName;
    auto after = std::make_shared<GraphicCloseButton>(0, 0);
    auto fromClass = GraphicCloseButton::iconClass().create({0, 0});
    // The name is put back before the checks, and the last of them makes a new icon to show that
    // the 8 pixel picture has returned.
    GraphicCloseButton::resourceName = own;
    EXPECT_EQ(before->width, 8);
    EXPECT_EQ(after->width, 12);
    EXPECT_EQ(fromClass->width, 12);
    EXPECT_EQ(after->getPixel32(6, 6), GraphicFeather().getPixel32(6, 6));
    EXPECT_EQ(std::make_shared<GraphicCloseButton>()->width, 8);
}

TEST(DebuggerIcon, ANameOfNoBuiltInPictureIsAnError) {
    const std::string own = GraphicLog::resourceName;
    GraphicLog::resourceName = "__ASSET__:bitmap_feather_system_debug_NoSuchPicture";
    EXPECT_THROW(GraphicLog(), Error);
    // The name is matched against the built-in pictures and not followed as a path, so this one
    // has to throw like the unknown picture above. EXPECT_THROW carries on after a failure, so the
    // restoring line is still reached.
    GraphicLog::resourceName = "__ASSET__:../../manifest";
    EXPECT_THROW(GraphicLog(), Error);
    GraphicLog::resourceName = own;
}

} // namespace
