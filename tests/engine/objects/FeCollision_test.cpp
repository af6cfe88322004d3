/*
 * Checks overlap tests that look at pixels rather than boxes, and the building of walls around a
 * camera's view. The sprite tests place small filled pictures so that the overlap can be worked
 * out by hand, then vary position, single pixels, opacity or tolerance. The wall tests compare
 * four blocks and the world bounds with a table, pointing FeG::worldBounds at a local rectangle
 * for the length of the call.
 */
#include "engine/objects/FeCollision.h"

#include "engine/core/base/FeG.h"
#include "engine/core/base/FeTypedGroup.h"
#include "engine/objects/FeCamera.h"
#include "engine/objects/FeSprite.h"
#include "engine/tile/FeTileblock.h"
#include "tests/engine/objects/FeSpriteFixture.h"

namespace {

using namespace feather;
using qvtest::SpriteTest;

class FeCollisionTest : public SpriteTest {
protected:
    std::shared_ptr<FeSprite> solid(double x, double y, int w = 10, int h = 10,
                                    uint32_t colour = 0xFFFFFFFFu) {
        auto s = sprite(x, y);
        // The closing true gives the sprite a picture of its own. Two sprites of equal size and
        // colour could otherwise share one, and writing a pixel for one would change both.
        s->makeGraphic(w, h, colour, true);
        return s;
    }
};

TEST_F(FeCollisionTest, HalfAPixelOfOverlapIsNoOverlap) {
    // The boxes share the strip from 9.5 to 10, half a pixel wide, which does not count. Moving b
    // to 9 makes it one whole pixel.
    auto a = solid(0, 0), b = solid(9.5, 0);
    EXPECT_FALSE(FeCollision::pixelPerfectCheck(a, b, 1, camera));
    b->x = 9;
    EXPECT_TRUE(FeCollision::pixelPerfectCheck(a, b, 1, camera));
}

TEST_F(FeCollisionTest, OnlyTheCentreOfAThreeByThreeOverlapIsOpaqueInBoth) {
    auto a = solid(0, 0, 3, 3, 0x00000000u), b = solid(0, 0, 3, 3, 0x00000000u);
    a->graphic->bitmap->setPixel32(1, 1, 0xFFFFFFFFu);
    b->graphic->bitmap->setPixel32(1, 1, 0xFFFFFFFFu);
    // The pixels were written straight into the bitmaps, so both sprites are marked dirty to have
    // their drawn pixels rebuilt before the check.
    a->dirty = b->dirty = true;
    EXPECT_TRUE(FeCollision::pixelPerfectCheck(a, b, 1, camera));
    b->graphic->bitmap->setPixel32(1, 1, 0x00000000u);
    // Each picture still has one opaque pixel inside the overlap, but at different places, so no
    // position is opaque in both.
    b->graphic->bitmap->setPixel32(0, 0, 0xFFFFFFFFu);
    b->dirty = true;
    EXPECT_FALSE(FeCollision::pixelPerfectCheck(a, b, 1, camera));
}

TEST_F(FeCollisionTest, ToleranceSkipsPixelsLessOpaque) {
    // An alpha of 0xFE is 254, which passes a tolerance of 1 and falls one short of 255.
    auto a = solid(0, 0, 10, 10, 0xFEFFFFFFu), b = solid(5, 5);
    EXPECT_TRUE(FeCollision::pixelPerfectCheck(a, b, 1, camera));
    EXPECT_FALSE(FeCollision::pixelPerfectCheck(a, b, 255, camera));
}

// A turned sprite is tested in the square its origin sweeps; an overlap reaching past the picture
// used to read beyond the pixels handed back.
TEST_F(FeCollisionTest, TurnedSpritesStayInsideTheirPictures) {
    // The tall sprite spans y from -6 to 8 while the flat one fills only 0 to 2. They cross
    // between x 3 and 7, yet much of the overlap with the swept square lies outside the flat
    // picture.
    auto a = solid(0, 0, 10, 2), b = solid(3, -6, 4, 14);
    a->set_angle(0.001);
    EXPECT_TRUE(FeCollision::pixelPerfectCheck(a, b, 1, camera));
    auto far = solid(40, 40);
    EXPECT_FALSE(FeCollision::pixelPerfectCheck(a, far, 1, camera));
}

TEST_F(FeCollisionTest, PointCheckCountsTheFarEdgeAndReadsNoFurther) {
    auto s = solid(10, 10, 4, 4);
    EXPECT_TRUE(FeCollision::pixelPerfectPointCheck(11, 11, s));
    EXPECT_FALSE(FeCollision::pixelPerfectPointCheck(9, 11, s));
    // On the far edge the box test passes; the pixel there lies past the picture and is transparent.
    EXPECT_FALSE(FeCollision::pixelPerfectPointCheck(14, 11, s));
    // The sprite's own alpha counts too: opaque pixels drop to about 127, below a tolerance of 200
    // and above 100.
    s->alpha = 0.5;
    EXPECT_FALSE(FeCollision::pixelPerfectPointCheck(11, 11, s, 200));
    EXPECT_TRUE(FeCollision::pixelPerfectPointCheck(11, 11, s, 100));
}

// The engine's forwarder asks for full opacity unless told otherwise.
TEST_F(FeCollisionTest, EngineOverlapDefaultsToFullOpacity) {
    auto a = solid(0, 0, 10, 10, 0xFEFFFFFFu), b = solid(5, 5);
    EXPECT_FALSE(FeG::pixelPerfectOverlap(a, b, 255, camera));
    // Same sprites with the tolerance left out: the result matches the explicit 255 above, as 254
    // is not enough.
    EXPECT_FALSE(FeG::pixelPerfectOverlap(a, b));
    EXPECT_TRUE(FeG::pixelPerfectOverlap(a, b, 1, camera));
}

// Expected blocks and world bounds for a 1920 by 1080 view with walls 10 thick. The side walls
// start 10 down and are 1080 - 2 * 10 = 1060 high in both cases. Outside, the world grows by 10 on
// every side to 1940 by 1100; inside, it equals the view.
struct WallCase {
    std::string name;
    bool outside;
    qvtest::RectValues left, right, top, bottom, world;
};

class CameraWallTest : public FeCollisionTest, public ::testing::WithParamInterface<WallCase> {};

TEST_P(CameraWallTest, FourBlocksAroundTheView) {
    const auto& c = GetParam();
    auto view = FeCamera::create(0, 0, 1920, 1080, 1);
    FeRect bounds;
    // The global points at a local, so it is cleared straight after the call and cannot outlive
    // the rectangle.
    FeG::worldBounds = &bounds;
    auto walls = FeCollision::createCameraWall(view, c.outside, 10, true);
    FeG::worldBounds = nullptr;
    ASSERT_EQ(walls->length, 4);
    // The order matches the group's members: left, right, top, bottom. Changing the order in which
    // walls are added would break the comparison by index.
    const qvtest::RectValues* want[] = {&c.left, &c.right, &c.top, &c.bottom};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        auto block = std::dynamic_pointer_cast<FeTileblock>(walls->members->at(i));
        ASSERT_NE(block, nullptr);
        EXPECT_DOUBLE_EQ(block->x, want[i]->x);
        EXPECT_DOUBLE_EQ(block->y, want[i]->y);
        EXPECT_DOUBLE_EQ(block->get_width(), want[i]->width);
        EXPECT_DOUBLE_EQ(block->get_height(), want[i]->height);
        EXPECT_TRUE(block->immovable);
        EXPECT_FALSE(block->active);
    }
    qvtest::expectRect(&bounds, c.world);
    walls->destroy();
    view->destroy();
}

INSTANTIATE_TEST_SUITE_P(Camera1920, CameraWallTest,
                         ::testing::Values(WallCase{"Outside",
                                                    true,
                                                    {-10, 10, 10, 1060},
                                                    {1920, 10, 10, 1060},
                                                    {-10, -10, 1940, 10},
                                                    {-10, 1080, 1940, 10},
                                                    {-10, -10, 1940, 1100}},
                                           WallCase{"Inside",
                                                    false,
                                                    {0, 10, 10, 1060},
                                                    {1910, 10, 10, 1060},
                                                    {0, 0, 1920, 10},
                                                    {0, 1070, 1920, 10},
                                                    {0, 0, 1920, 1080}}),
                         [](const auto& info) { return info.param.name; });

TEST_F(FeCollisionTest, CameraWallLeavesWorldBoundsUnlessAsked) {
    auto view = FeCamera::create(0, 0, 1920, 1080, 1);
    FeRect bounds;
    // A marker value: with the last argument left out, the 7 and the zero width must both survive
    // the call.
    bounds.x = 7;
    FeG::worldBounds = &bounds;
    auto walls = FeCollision::createCameraWall(view, true, 10);
    FeG::worldBounds = nullptr;
    EXPECT_DOUBLE_EQ(bounds.x, 7);
    EXPECT_DOUBLE_EQ(bounds.width, 0);
    walls->destroy();
    view->destroy();
}

} // namespace
