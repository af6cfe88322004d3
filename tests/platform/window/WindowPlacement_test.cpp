/*
 * Checks where a window opens and how large, for a game that asks for 1920 by 1080. Each table row
 * holds the window flags, the bounds of a display or none, and the placement expected from them. A
 * single parameterised test turns the row into settings, passes them with the bounds to
 * WindowPlacement::choose and compares the result. The bounds come from the row, so no real
 * display has to be queried.
 */
#include "platform/window/WindowPlacement.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>

#include "platform/window/WindowFlags.h"

namespace {

using platform::WindowPlacement;

struct PlacementCase {
    const char* what;
    std::uint32_t flags;
    // Empty when the display's bounds are unknown, which is a different case from bounds of zero
    // size.
    std::optional<WindowPlacement::Bounds> display;
    WindowPlacement expected;
};

// GoogleTest prints a parameter through this operator, so a failing row is named by its
// description instead of by its raw bytes.
std::ostream& operator<<(std::ostream& out, const PlacementCase& c) {
    return out << c.what;
}

class WindowPlacementTable : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(WindowPlacementTable, AFullScreenWindowCoversItsDisplayAndAnyOtherOpensCentredAtItsSize) {
    const PlacementCase& c = GetParam();
    platform::WindowSettings settings;
    settings.width = 1920;
    settings.height = 1080;
    settings.flags = c.flags;
    const WindowPlacement placed = WindowPlacement::choose(settings, c.display);
    EXPECT_EQ(placed.centred, c.expected.centred);
    // A centred placement leaves the position open, so x and y are compared only when the window
    // has a fixed corner. The zeros in the centred rows are fillers.
    if (!c.expected.centred) {
        EXPECT_EQ(placed.x, c.expected.x);
        EXPECT_EQ(placed.y, c.expected.y);
    }
    EXPECT_EQ(placed.width, c.expected.width);
    EXPECT_EQ(placed.height, c.expected.height);
}

// Full screen is combined with a second flag, so the choice has to test for the FULLSCREEN bit;
// comparing the whole value with FULLSCREEN would fail these rows.
constexpr std::uint32_t FULL = platform::WindowFlags::FULLSCREEN | platform::WindowFlags::HARDWARE;

// Full screen takes over the display's bounds, corner included: a display starting at x 1920 gives
// a window at 1920, not at 0. With unknown bounds or an area of zero there is nothing to cover, so
// the game's own size is used, centred. The last row has no full-screen flag and keeps 1920 by
// 1080 even on a 1280 by 720 display, so an ordinary window is not shrunk to fit.
INSTANTIATE_TEST_SUITE_P(WindowPlacement, WindowPlacementTable,
                         ::testing::Values(PlacementCase{"full screen on a smaller display",
                                                         FULL,
                                                         WindowPlacement::Bounds{0, 0, 1280, 720},
                                                         {0, 0, 1280, 720, false}},
                                           PlacementCase{"full screen on a display of the game's size",
                                                         FULL,
                                                         WindowPlacement::Bounds{0, 0, 1920, 1080},
                                                         {0, 0, 1920, 1080, false}},
                                           PlacementCase{"full screen on a larger display",
                                                         FULL,
                                                         WindowPlacement::Bounds{0, 0, 2560, 1440},
                                                         {0, 0, 2560, 1440, false}},
                                           PlacementCase{"full screen on a display right of another",
                                                         FULL,
                                                         WindowPlacement::Bounds{1920, 0, 1366, 768},
                                                         {1920, 0, 1366, 768, false}},
                                           PlacementCase{"full screen where the display is unknown",
                                                         FULL,
                                                         std::nullopt,
                                                         {0, 0, 1920, 1080, true}},
                                           PlacementCase{"full screen on a display without area",
                                                         FULL,
                                                         WindowPlacement::Bounds{0, 0, 0, 0},
                                                         {0, 0, 1920, 1080, true}},
                                           PlacementCase{"a window on a smaller display",
                                                         platform::WindowFlags::HARDWARE,
                                                         WindowPlacement::Bounds{0, 0, 1280, 720},
                                                         {0, 0, 1920, 1080, true}}));

} // namespace
