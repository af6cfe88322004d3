/*
 * Builds the focus-lost screen on headless stages of several sizes and checks what it draws by its
 * vertices instead of by pixels. shapeOf separates the vertices by colour into the white play sign
 * and the dimmed backdrop, and the parameterised test compares both with the stage size. A further
 * test checks the logo child and that drawing again replaces the earlier drawing.
 */
#include "engine/core/base/FeG.h"
#include "engine/core/loop/FeState.h"
#include "engine/text/FeFocusLostScreen.h"
#include "platform/drawing/Graphics.h"
#include "tests/support/EngineHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

using namespace feather;

namespace {

struct Shape {
    std::set<std::pair<float, float>> white;       // corners of the play sign
    std::pair<float, float> backdropMax{0.f, 0.f}; // far corner of the dimmed panel
    std::uint32_t backdropColor = 0;
};

// The mask drops alpha, so white of whatever opacity counts as part of the sign. The set merges
// repeated vertices, which leaves three corners for a triangle however often a corner is listed.
Shape shapeOf(const platform::Graphics& gfx) {
    Shape s;
    for (const auto& v : gfx.vertices()) {
        if ((v.color & 0xFFFFFFu) == 0xFFFFFFu) {
            s.white.insert({v.x, v.y});
        } else {
            s.backdropColor = v.color;
            s.backdropMax = {std::max(s.backdropMax.first, v.x), std::max(s.backdropMax.second, v.y)};
        }
    }
    return s;
}

// An empty triangle marks a stage too small for a visible sign.
struct StageCase {
    const char* name;
    int width;
    int height;
    std::set<std::pair<float, float>> triangle;
};

class FeFocusLostScreenTest : public ::testing::TestWithParam<StageCase> {};

TEST_P(FeFocusLostScreenTest, PlaySignSitsInTheMiddleOfTheDimmedStage) {
    const StageCase& c = GetParam();
    auto harness = qvtest::EngineHarness::bootEngine([] { return std::make_shared<FeState>(); }, c.width,
                                                     c.height, c.width, c.height);
    auto screen = std::make_shared<FeFocusLostScreen>();
    EXPECT_FALSE(screen->get_visible());
    Shape s = shapeOf(*screen->graphics);
    EXPECT_EQ(s.backdropColor, 0x80000000u); // half-transparent black
    EXPECT_FLOAT_EQ(s.backdropMax.first, static_cast<float>(c.width));
    EXPECT_FLOAT_EQ(s.backdropMax.second, static_cast<float>(c.height));
    if (c.triangle.empty()) {
        // Degenerate: every corner is the same point, so nothing white covers a pixel.
        EXPECT_LE(s.white.size(), 1u);
    } else {
        EXPECT_EQ(s.white, c.triangle);
    }
}

// On 800 x 600 the sign fills a 200 x 200 box centred on (400, 300). The 801 x 601 stage must give
// the same whole-number corners, so the odd half pixel is dropped. On 100 x 5 the sign shrinks to
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Stages, FeFocusLostScreenTest,
    ::testing::Values(StageCase{"s800x600", 800, 600, {{300, 200}, {500, 300}, {300, 400}}},
                      StageCase{"s801x601", 801, 601, {{300, 200}, {500, 300}, {300, 400}}},
                      StageCase{"s100x5", 100, 5, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FeFocusLostScreenLogoTest, FaintLogoInTheCornerAndRedrawKeepsOneDrawing) {
    auto harness =
        qvtest::EngineHarness::bootEngine([] { return std::make_shared<FeState>(); }, 800, 600, 800, 600);
    auto screen = std::make_shared<FeFocusLostScreen>();
    auto logo = screen->logo();
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->get_parent(), screen.get());
    EXPECT_DOUBLE_EQ(logo->x, 5.0);
    EXPECT_DOUBLE_EQ(logo->y, 5.0);
    EXPECT_DOUBLE_EQ(logo->scaleX, 0.2);
    EXPECT_DOUBLE_EQ(logo->alpha, 0.35);
    EXPECT_FALSE(logo->graphics->vertices().empty());
    const auto before = screen->graphics->vertices().size();
    // If draw added to the existing shapes without clearing them first, the vertex count would
    // grow with this second call.
    screen->draw();
    EXPECT_EQ(screen->graphics->vertices().size(), before);
}

} // namespace
