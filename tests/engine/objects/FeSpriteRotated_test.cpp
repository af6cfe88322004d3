/*
 * Checks sprites whose turned pictures are drawn into a sheet beforehand, so that setting the
 * angle selects a frame. The cases cover the size of the cells, the choice of frame, the buffer
 * that leaves room for corners, and requests that yield no frames. The last one stamps one
 * sprite's picture into another's pixels.
 */
#include "engine/core/base/FeError.h"
#include "engine/graphics/animation/FeAnimationController.h"
#include "engine/graphics/frames/FeFrame.h"
#include "engine/graphics/frames/FeTileFrames.h"
#include "engine/objects/FeSprite.h"
#include "tests/engine/objects/FeSpriteFixture.h"

namespace {

using namespace feather;
using qvtest::SpriteTest;

class FeSpriteRotatedTest : public SpriteTest {
protected:
    std::shared_ptr<platform::BitmapData> brush =
        std::make_shared<platform::BitmapData>(20, 10, true, 0xFFFF0000u);
};

TEST_F(FeSpriteRotatedTest, SheetHoldsOneSquareCellPerRotation) {
    auto s = sprite();
    s->loadRotatedGraphic(brush);
    // Sixteen rotations share the full circle: 360 / 16 = 22.5 degrees a step.
    EXPECT_EQ(s->bakedRotationAngle, 22.5);
    ASSERT_TRUE(s->frames);
    EXPECT_EQ(s->frames->get_numFrames(), 16);
    EXPECT_EQ(s->frames->getByIndex(0)->frame->width, 20);
    EXPECT_EQ(s->frames->getByIndex(0)->frame->height, 20);
    s->set_angle(30);
    EXPECT_EQ(s->animation->frameIndex, 1);
    // 350 / 22.5 is about 15.6, which rounds to 16 and wraps to frame 0; dropping the fraction
    // would pick 15.
    s->set_angle(350);
    EXPECT_EQ(s->animation->frameIndex, 0);
}

TEST_F(FeSpriteRotatedTest, AutoBufferKeepsTheUnturnedBox) {
    auto s = sprite();
    s->loadRotatedGraphic(brush, 16, -1, false, true);
    // The buffered cell is 20 + 10 = 30 wide. The offsets centre the 20 x 10 box in it: (30 - 20)
    // / 2 = 5 and (30 - 10) / 2 = 10.
    EXPECT_EQ(s->frames->getByIndex(0)->frame->width, 30);
    EXPECT_EQ(s->get_width(), 20);
    EXPECT_EQ(s->get_height(), 10);
    EXPECT_EQ(s->offset->x, 5);
    EXPECT_EQ(s->offset->y, 10);
}

TEST_F(FeSpriteRotatedTest, StripFrameIsTakenModuloTheFrameCount) {
    auto s = sprite();
    s->loadRotatedGraphic(std::string("strip.png"), 8, 5);
    // The strip has four square frames, so frame 5 becomes 5 % 4 = 1, and the cache key carries
    // the reduced number.
    EXPECT_TRUE(FeG::bitmap->get("strip.png:1:8:false"));
    EXPECT_EQ(s->frames->get_numFrames(), 8); // two rows of four cells
}

// Both used to divide by zero: no rotations at all, and a strip too narrow for one square frame.
TEST_F(FeSpriteRotatedTest, RequestsWithoutFramesLeaveTheSpriteAsItWas) {
    auto s = sprite();
    s->loadGraphic(std::string("strip.png"));
    auto before = s->frames;
    s->loadRotatedGraphic(brush, 0);
    s->loadRotatedGraphic(std::string("tall.png"), 16, 0);
    EXPECT_EQ(s->frames, before);
    EXPECT_EQ(s->bakedRotationAngle, 0);
}

TEST_F(FeSpriteRotatedTest, StampPutsTheBrushAtThePointOfTheFrame) {
    auto target = sprite();
    // The last argument asks for a graphic of its own; stamping writes into the bitmap and would
    // otherwise show in every sprite sharing it.
    target->makeGraphic(10, 10, 0xFF000000u, true);
    auto brushSprite = sprite();
    brushSprite->makeGraphic(2, 2, 0xFF00FF00u);
    target->stamp(*brushSprite, 3, 4);
    EXPECT_EQ(target->graphic->bitmap->getPixel32(3, 4), 0xFF00FF00u);
    // The brush is 2 wide and covers x 3 and 4, so 5 keeps the background.
    EXPECT_EQ(target->graphic->bitmap->getPixel32(5, 4), 0xFF000000u);
    auto empty = sprite();
    EXPECT_THROW(empty->stamp(*brushSprite), Error);
}

} // namespace
