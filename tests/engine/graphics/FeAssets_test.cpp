/*
 * Checks the built-in atlas of the virtual pad. Each parameter is an index that picks a row of
 * kPadFrames and the frame at the same place in the collection, so names, rectangles and order are
 * tested together. A separate test looks at the picture behind the frames, which sits in the
 * bitmap cache under a fixed key, and at a second request finding the same collection.
 */
#include "engine/graphics/FeAssets.h"

#include <string>

#include "engine/graphics/FeGraphic.h"
#include "engine/graphics/frames/FeAtlasFrames.h"
#include "engine/graphics/frames/FeFrame.h"
#include "tests/engine/graphics/GraphicsFixture.h"

namespace {

using namespace feather;
using qvtest::GraphicsTest;

struct PadFrame {
    const char* name;
    int x, y, width, height;
};

// The pad's rectangles in the order the built-in text lists them.
const PadFrame kPadFrames[] = {
    {"base", 266, 46, 84, 84}, {"thumb", 266, 131, 52, 52}, {"a", 0, 0, 132, 45},
    {"b", 0, 46, 132, 45},     {"c", 0, 92, 132, 45},       {"down", 0, 138, 132, 45},
    {"left", 133, 0, 132, 45}, {"right", 133, 46, 132, 45}, {"up", 133, 92, 132, 45},
    {"x", 266, 0, 132, 45},    {"y", 133, 138, 132, 45},
};

// The parameter indexes both kPadFrames and frames->frames, so reordering one without the other
// fails the name check.
class VirtualInputFramesTest : public GraphicsTest, public ::testing::WithParamInterface<int> {};

TEST_P(VirtualInputFramesTest, FrameHasItsNameAndRectangle) {
    const PadFrame& expected = kPadFrames[GetParam()];
    auto frames = FeAssets::getVirtualInputFrames();
    ASSERT_TRUE(frames);
    ASSERT_EQ(frames->get_numFrames(), 11);
    // Stored in the text's order, under names free of the line ends' carriage returns.
    const std::shared_ptr<FeFrame>& frame = frames->frames[GetParam()];
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->name, expected.name);
    // The lookup by name must hand back the very frame held in the list, not an equal copy.
    EXPECT_EQ(frames->getByName(expected.name), frame);
    EXPECT_EQ(frame->frame->x, expected.x);
    EXPECT_EQ(frame->frame->y, expected.y);
    EXPECT_EQ(frame->frame->width, expected.width);
    EXPECT_EQ(frame->frame->height, expected.height);
    // A source size equal to the rectangle and a zero offset mean that the frame carries no
    // trimmed margin.
    EXPECT_EQ(frame->sourceSize->x, expected.width);
    EXPECT_EQ(frame->sourceSize->y, expected.height);
    EXPECT_EQ(frame->offset->x, 0);
    EXPECT_EQ(frame->offset->y, 0);
    EXPECT_EQ(frame->angle, 0);
    // The rectangle must stay inside the 399 by 183 picture: "right" ends at 133 + 132 = 265,
    // "down" at 138 + 45 = 183.
    EXPECT_LE(expected.x + expected.width, 399);
    EXPECT_LE(expected.y + expected.height, 183);
}

// Range leaves out its end, so the indices run from 0 to 10, one for each row of the table.
INSTANTIATE_TEST_SUITE_P(Pad, VirtualInputFramesTest, ::testing::Range(0, 11),
                         [](const ::testing::TestParamInfo<int>& info) {
                             std::string name = kPadFrames[info.param].name;
                             // Raises the first letter, as in "base" to "Base"; this holds only
                             // for names that start with a lower-case letter.
                             name[0] = static_cast<char>(name[0] - 'a' + 'A');
                             return name;
                         });

TEST_F(GraphicsTest, VirtualInputFramesComeFromOneCachedPicture) {
    auto frames = FeAssets::getVirtualInputFrames();
    ASSERT_TRUE(frames);
    ASSERT_TRUE(frames->parent);
    EXPECT_EQ(frames->parent->width, 399);
    EXPECT_EQ(frames->parent->height, 183);
    EXPECT_EQ(frames->parent->key, "feather.system.GraphicVirtualInput");
    EXPECT_EQ(cache().get("feather.system.GraphicVirtualInput").get(), frames->parent);
    // The right-most rectangles end at column 398 and the bottom ones at the picture's last row.
    EXPECT_EQ(frames->getByName("x")->frame->get_right(), 398);
    EXPECT_EQ(frames->getByName("down")->frame->get_bottom(), 183);
    // Asking again finds the same picture and its collection.
    EXPECT_EQ(FeAssets::getVirtualInputFrames(), frames);
}

} // namespace
