#include "engine/objects/FeCollision.h"

#include "engine/objects/FeCamera.h"
#include "engine/objects/FeSprite.h"
#include "tests/engine/objects/FeSpriteFixture.h"

namespace {

using namespace feather;
using qvtest::SpriteTest;

class FeCollisionTest : public SpriteTest {
protected:
    std::shared_ptr<FeSprite> solid(double x, double y, int w = 10, int h = 10,
                                    uint32_t colour = 0xFFFFFFFFu) {
        auto s = sprite(x, y);
        s->makeGraphic(w, h, colour, true);
        return s;
    }
};

TEST_F(FeCollisionTest, HalfAPixelOfOverlapIsNoOverlap) {
    auto a = solid(0, 0), b = solid(9.5, 0);
    EXPECT_FALSE(FeCollision::pixelPerfectCheck(a, b, 1, camera));
    b->x = 9;
    EXPECT_TRUE(FeCollision::pixelPerfectCheck(a, b, 1, camera));
}

TEST_F(FeCollisionTest, OnlyTheCentreOfAThreeByThreeOverlapIsOpaqueInBoth) {
    auto a = solid(0, 0, 3, 3, 0x00000000u), b = solid(0, 0, 3, 3, 0x00000000u);
    a->graphic->bitmap->setPixel32(1, 1, 0xFFFFFFFFu);
    b->graphic->bitmap->setPixel32(1, 1, 0xFFFFFFFFu);
    a->dirty = b->dirty = true;
    EXPECT_TRUE(FeCollision::pixelPerfectCheck(a, b, 1, camera));
    b->graphic->bitmap->setPixel32(1, 1, 0x00000000u);
    b->graphic->bitmap->setPixel32(0, 0, 0xFFFFFFFFu);
    b->dirty = true;
    EXPECT_FALSE(FeCollision::pixelPerfectCheck(a, b, 1, camera));
}

TEST_F(FeCollisionTest, ToleranceSkipsPixelsLessOpaque) {
    auto a = solid(0, 0, 10, 10, 0xFEFFFFFFu), b = solid(5, 5);
    EXPECT_TRUE(FeCollision::pixelPerfectCheck(a, b, 1, camera));
    EXPECT_FALSE(FeCollision::pixelPerfectCheck(a, b, 255, camera));
}

// A turned sprite is tested in the square its origin sweeps; an overlap reaching past the picture
// used to read beyond the pixels handed back.
TEST_F(FeCollisionTest, TurnedSpritesStayInsideTheirPictures) {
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
    s->alpha = 0.5;
    EXPECT_FALSE(FeCollision::pixelPerfectPointCheck(11, 11, s, 200));
    EXPECT_TRUE(FeCollision::pixelPerfectPointCheck(11, 11, s, 100));
}

} // namespace
