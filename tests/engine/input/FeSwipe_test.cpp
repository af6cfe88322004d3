/*
 * Checks the geometry and timing of a swipe, then the text and picture behind the on-screen pad.
 * The swipe cases are a table run through one parameterised test. The pad tests read a frame list
 * from a resource chosen by a static name and hold its rectangles against the picture's size and
 * pixels, so the text and the picture must change together.
 */
#include "engine/input/FeSwipe.h"

#include <gtest/gtest.h>

#include <ostream>

#include "engine/input/GraphicVirtualInput.h"
#include "engine/input/VirtualInputData.h"
#include "platform/drawing/BitmapData.h"

namespace feather {
namespace {

// Start and end points with the expected distance in pixels and angle in degrees, where up is 0,
// right is 90, down is 180 and left is -90.
struct SwipeCase {
    std::string name;
    double sx, sy, ex, ey;
    double distance;
    double angle;
};

// Cases print as their names, so test names and messages stay short and stable.
void PrintTo(const SwipeCase& c, std::ostream* os) {
    *os << c.name;
}

class FeSwipeGeometry : public ::testing::TestWithParam<SwipeCase> {};

TEST_P(FeSwipeGeometry, DistanceAndAngleFromStartToEnd) {
    const auto& c = GetParam();
    FePoint* start = FePoint::get(c.sx, c.sy);
    FeSwipe swipe(1, start, FePoint::get(c.ex, c.ey), 0);
    // The start goes back to the pool before anything is read, which works because the swipe keeps
    // its own copy of it.
    start->put();
    EXPECT_DOUBLE_EQ(swipe.get_distance(), c.distance);
    EXPECT_NEAR(swipe.get_angle(), c.angle, 1e-9);
}

// ThreeFourFive pins an approximate angle, not the arctangent. For a step of (3, 4) the linear
// formula gives 45 - 45 * (3 - 4) / (3 + 4) = 45 * 8 / 7, about 51.43, and with the 90 added
// 141.43; the exact angle would be about 143.13. Replacing the approximation with atan2 would fail
// this case.
INSTANTIATE_TEST_SUITE_P(Examples, FeSwipeGeometry,
                         ::testing::Values(SwipeCase{"SamePlace", 5, 5, 5, 5, 0, 0},
                                           SwipeCase{"StraightDown", 0, 0, 0, 10, 10, 180},
                                           SwipeCase{"StraightLeft", 10, 0, 0, 0, 10, -90},
                                           SwipeCase{"StraightUp", 0, 10, 0, 0, 10, 0},
                                           SwipeCase{"Right", 0, 0, 3, 4 - 4, 3, 90},
                                           SwipeCase{"ThreeFourFive", 0, 0, 3, 4, 5, 90 + 45.0 * 8 / 7}),
                         [](const ::testing::TestParamInfo<SwipeCase>& info) { return info.param.name; });

TEST(FeSwipe, DurationInSecondsAndANeverSeenPressStartsAtMinusOne) {
    FePoint* start = FePoint::get();
    // The last argument is the start time in ticks; -1 stands for a press that was never seen.
    FeSwipe swipe(2, start, FePoint::get(), -1);
    swipe._endTimeInTicks = 499;
    // (499 - (-1)) / 1000 = 0.5 seconds.
    EXPECT_DOUBLE_EQ(swipe.get_duration(), 0.5);
    // The swipe copied the start: the maker's point may move on.
    start->set(100, 100);
    EXPECT_EQ(swipe.startPosition->x, 0);
    start->put();
}

// The data reads whatever resource the name names at the time it is made.
TEST(VirtualPad, ReplacedResourceNameTakesEffectForDataMadeAfterwards) {
    // The resource name is static and shared with the other tests, so the destructor puts it back
    // even when the test leaves early.
    struct RestoreName {
        std::string saved = VirtualInputData::resourceName;
        ~RestoreName() { VirtualInputData::resourceName = saved; }
    } restore;
    VirtualInputData before;
    VirtualInputData::resourceName = GraphicVirtualInput::resourceName;
    VirtualInputData picture;
    VirtualInputData::resourceName = "__ASSET__:file_feather_system_NoSuchResource";
    VirtualInputData missing;
    EXPECT_EQ(before.toString().size(), 217u);
    // A PNG file starts with the byte 0x89 and the letters PNG. The hex escape ends at P, which is
    // no hex digit.
    EXPECT_EQ(picture.toString().substr(0, 4), "\x89PNG");
    // A name without a resource gives empty text instead of an error.
    EXPECT_TRUE(missing.toString().empty());
    // Made before the change, it keeps its bytes.
    EXPECT_EQ(before.toString().substr(0, 6), "base =");
}

// Walks the frame list line by line in the form "name = x y width height". Every line, the last
// included, must end in a carriage return and line feed, or the search for the end fails the test.
TEST(VirtualPad, ElevenFramesInsideThePicture) {
    VirtualInputData data;
    const std::string& text = data.toString();
    EXPECT_EQ(text.size(), 217u);
    auto picture = GraphicVirtualInput::create(0, 0);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, 399);
    EXPECT_EQ(picture->height, 183);
    int lines = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find("\r\n", pos);
        ASSERT_NE(end, std::string::npos);
        std::string line = text.substr(pos, end - pos);
        char name[16];
        int x, y, w, h;
        // The limit of 15 characters leaves room in the 16-byte buffer for the closing zero.
        ASSERT_EQ(std::sscanf(line.c_str(), "%15s = %d %d %d %d", name, &x, &y, &w, &h), 5) << line;
        EXPECT_GE(x, 0);
        EXPECT_LE(x + w, 399) << name;
        EXPECT_LE(y + h, 183) << name;
        // Each rectangle holds some drawing and its separators stay clear.
        EXPECT_GT(picture->getPixel32(x + w / 6, y + h / 2) >> 24, 0u) << name;
        ++lines;
        pos = end + 2;
    }
    EXPECT_EQ(lines, 11);
    // The top byte of a pixel is its alpha, so column 132 must be fully transparent from top to
    // bottom.
    for (int y = 0; y < 183; ++y)
        EXPECT_EQ(picture->getPixel32(132, y) >> 24, 0u);
}

} // namespace
} // namespace feather
