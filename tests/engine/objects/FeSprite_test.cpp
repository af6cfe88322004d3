/*
 * Checks a single sprite from the picture it loads to the numbers it puts on the camera's draw
 * stack. Loading sets the frames, the size and the origin; scale, clipping, colour and angle then
 * change what draw writes, which is read from the raw data of the batches. Other cases cover the
 * shared use of cached graphics, the tests for screen and pixel overlap, cloning, and a sprite
 * that has no picture or was destroyed.
 */
#include "engine/objects/FeSprite.h"

#include "engine/graphics/animation/FeAnimationController.h"
#include "engine/graphics/frames/FeFrame.h"
#include "engine/graphics/frames/FeFramesCollection.h"
#include "platform/display/Sprite.h"
#include "platform/drawing/Graphics.h"
#include "tests/engine/objects/FeSpriteFixture.h"

namespace {

using namespace feather;
using qvtest::SpriteTest;

using FeSpriteTest = SpriteTest;

TEST_F(FeSpriteTest, AnimatedStripIsCutIntoSquaresAndAPlainLoadShowsTheWhole) {
    auto s = sprite();
    // Without a frame size the shorter side gives the square: 64 x 16 is cut into four frames of
    // 16.
    s->loadGraphic(std::string("strip.png"), true);
    EXPECT_EQ(s->numFrames, 4);
    EXPECT_EQ(s->frameWidth, 16);
    EXPECT_DOUBLE_EQ(s->get_width(), 16);
    // The frame size counts only for an animated load, so 8 x 8 is ignored and the whole picture
    // is one frame.
    s->loadGraphic(std::string("strip.png"), false, 8, 8);
    EXPECT_EQ(s->numFrames, 1);
    EXPECT_EQ(s->frameWidth, 64);
    // A width without a height takes the full height of the picture, not a square of 20.
    s->loadGraphic(std::string("strip.png"), true, 20);
    EXPECT_EQ(s->frameWidth, 20);
    EXPECT_EQ(s->frameHeight, 16);
    s->loadGraphic(std::string("tall.png"), true);
    EXPECT_EQ(s->frameWidth, 16);
    EXPECT_EQ(s->frameHeight, 16);
}

TEST_F(FeSpriteTest, MissingPictureKeepsWhatTheSpriteHad) {
    auto s = sprite();
    s->loadGraphic(std::string("strip.png"), true);
    auto before = s->frames;
    // The failed load must leave the earlier frames in place, not merely equal ones, hence the
    // comparison of pointers.
    s->loadGraphic(std::string("nothing.png"));
    EXPECT_EQ(s->frames, before);
    EXPECT_EQ(s->numFrames, 4);
}

TEST_F(FeSpriteTest, SolidGraphicsAreSharedAndCounted) {
    auto a = sprite(), b = sprite();
    a->makeGraphic(10, 10, 0xFF00FF00u);
    b->makeGraphic(10, 10, 0xFF00FF00u);
    EXPECT_EQ(a->graphic, b->graphic);
    EXPECT_EQ(a->graphic->get_useCount(), 2);
    // Assigning the graphic a sprite already holds must not count it again, or the count could
    // never return to zero.
    a->set_graphic(a->graphic);
    EXPECT_EQ(a->graphic->get_useCount(), 2);
    auto c = sprite();
    // The last argument asks for a separate graphic even though size and colour match the shared
    // one.
    c->makeGraphic(10, 10, 0xFF00FF00u, true);
    EXPECT_NE(c->graphic, a->graphic);
    // This pointer keeps the object readable after both sprites let go. The last destroy brings
    // the use count to zero, which destroys the graphic and takes its key out of the cache.
    auto shared = a->graphic;
    a->destroy();
    b->destroy();
    EXPECT_TRUE(shared->isDestroyed());
    EXPECT_EQ(FeG::bitmap->get(shared->key), nullptr);
}

TEST_F(FeSpriteTest, NewGraphicKeepsScaleAndOffsetButCentresTheOrigin) {
    auto s = sprite();
    s->makeGraphic(10, 10);
    s->scale->set(2, 3);
    s->offset->set(4, 5);
    s->loadGraphic(std::string("strip.png"));
    EXPECT_DOUBLE_EQ(s->scale->x, 2);
    EXPECT_DOUBLE_EQ(s->offset->y, 5);
    // The origin moves to the middle of the new frame, 64 / 2. The width is that of the frame too,
    // without the scale of 2.
    EXPECT_DOUBLE_EQ(s->origin->x, 32);
    EXPECT_DOUBLE_EQ(s->get_width(), 64);
}

TEST_F(FeSpriteTest, SizeHelpers) {
    auto s = sprite();
    s->makeGraphic(50, 20);
    // Zero means that a side is not given; with neither given the scale stays at 1.
    s->setGraphicSize(0, 0);
    EXPECT_DOUBLE_EQ(s->scale->x, 1);
    // 100 / 50 = 2, and the missing height takes the same factor, which keeps the proportions. The
    // next call works the other way round, 40 / 20 = 2.
    s->setGraphicSize(100, 0);
    EXPECT_DOUBLE_EQ(s->scale->x, 2);
    EXPECT_DOUBLE_EQ(s->scale->y, 2);
    s->setGraphicSize(0, 40);
    EXPECT_DOUBLE_EQ(s->scale->x, 2);
    auto box = sprite();
    box->makeGraphic(10, 10);
    // A mirrored scale still gives a positive box, 10 x 2 = 20. The offset is half the difference
    // between frame and box, (10 - 20) / 2 = -5.
    box->scale->set(-2, 1);
    box->updateHitbox();
    EXPECT_DOUBLE_EQ(box->get_width(), 20);
    EXPECT_DOUBLE_EQ(box->offset->x, -5);
    EXPECT_DOUBLE_EQ(box->offset->y, 0);
    box->set_width(6);
    box->set_height(6);
    // The offset comes from the unscaled frame, (10 - 6) / 2 = 2. The argument also moves the
    // sprite by that offset, so x and y go from 0 to 2.
    box->centerOffsets(true);
    EXPECT_DOUBLE_EQ(box->offset->x, 2);
    EXPECT_DOUBLE_EQ(box->x, 2);
    EXPECT_DOUBLE_EQ(box->y, 2);
}

TEST_F(FeSpriteTest, ClipRectangleIsRoundedInPlace) {
    auto s = sprite();
    s->makeGraphic(20, 20);
    // Halves round upwards: 0.5 gives 1, 10.5 gives 11 and -0.5 gives 0, not -1. The sprite keeps
    // this very object, so the caller's rectangle changes with it.
    FeRect* clip = FeRect::get(0.5, 1.49, 10.5, -0.5);
    s->set_clipRect(clip);
    EXPECT_EQ(s->clipRect.get(), clip);
    EXPECT_DOUBLE_EQ(clip->x, 1);
    EXPECT_DOUBLE_EQ(clip->y, 1);
    EXPECT_DOUBLE_EQ(clip->width, 11);
    EXPECT_DOUBLE_EQ(clip->height, 0);
    // A clip of no height leaves nothing to show, and the sprite switches to an empty frame.
    EXPECT_EQ(s->_frame->type, FeFrame::EMPTY);
    s->set_clipRect(FeRect::get(0, 0, 5, 20));
    EXPECT_DOUBLE_EQ(s->_frame->frame->width, 5);
}

TEST_F(FeSpriteTest, FacingAndFlips) {
    auto s = sprite();
    s->makeGraphic(4, 4);
    // Cleared by hand, so that the checks below show whether a setter asked for a new frame.
    s->dirty = false;
    s->set_facing(0x0001);
    EXPECT_EQ(s->facing, 0x0001);
    EXPECT_FALSE(s->dirty);
    s->setFacingFlip(0x0001, true, false);
    // The facing is unchanged, yet the flip registered since then is applied, so the setter must
    // not return early on an equal value.
    s->set_facing(0x0001);
    EXPECT_TRUE(s->flipX);
    EXPECT_TRUE(s->dirty);
    s->dirty = false;
    // The flip is already on, so nothing needs to be rebuilt.
    s->set_flipX(true);
    EXPECT_FALSE(s->dirty);
}

// One row holds the arguments for setColorTransform, with the green and blue offsets fixed at 0 in
// the test, followed by the colour and the flag expected afterwards.
struct ColourCase {
    const char* name;
    double rm, gm, bm, am;
    int32_t ro, ao;
    uint32_t color;
    bool use;
};

class SpriteColourTest : public SpriteTest, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(SpriteColourTest, SetColorTransformRoundsTheColour) {
    const ColourCase& c = GetParam();
    auto s = sprite();
    s->setColorTransform(c.rm, c.gm, c.bm, c.am, c.ro, 0, 0, c.ao);
    EXPECT_EQ(s->color, c.color);
    EXPECT_EQ(s->useColorTransform, c.use);
    EXPECT_DOUBLE_EQ(s->colorTransform.redMultiplier, c.rm);
    EXPECT_DOUBLE_EQ(s->colorTransform.alphaOffset, c.ao);
}

// 0.5 x 255 = 127.5 rounds up to 0x80. A multiplier of 2 is capped in the colour only; the
// transform itself keeps the 2. An alpha offset alone does not raise the flag, whereas a red
// offset does even though the colour stays white.
INSTANTIATE_TEST_SUITE_P(Colours, SpriteColourTest,
                         ::testing::Values(ColourCase{"Half", 0.5, 1, 1, 1, 0, 0, 0x80FFFF, true},
                                           ColourCase{"AlphaOffsetOnly", 1, 1, 1, 1, 0, 50, 0xFFFFFF, false},
                                           ColourCase{"RedOffset", 1, 1, 1, 1, 10, 0, 0xFFFFFF, true},
                                           ColourCase{"AboveOneCountsAsWhite", 2, 1, 1, 1, 0, 0, 0xFFFFFF,
                                                      false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FeSpriteTest, ColourAndAlphaRules) {
    auto s = sprite();
    // With its top byte set, white still switches the transform on, although the red multiplier is
    // 1.
    s->set_color(0xFFFFFFFFu);
    EXPECT_TRUE(s->useColorTransform);
    EXPECT_DOUBLE_EQ(s->colorTransform.redMultiplier, 1);
    EXPECT_DOUBLE_EQ(s->set_alpha(1.5), 1);
    EXPECT_DOUBLE_EQ(s->set_alpha(-1), 0);
    s->set_color(0x336699);
    EXPECT_DOUBLE_EQ(s->colorTransform.greenMultiplier, 0x66 / 255.0);
    // The alpha of 0 set before survives the change of colour.
    EXPECT_DOUBLE_EQ(s->colorTransform.alphaMultiplier, 0);
}

// Position, angle and scale of a 16 x 16 sprite, and whether the camera should count it as
// visible.
struct OnScreenCase {
    const char* name;
    double x, angle, scale;
    bool on;
};

class SpriteScreenTest : public SpriteTest, public ::testing::WithParamInterface<OnScreenCase> {};

TEST_P(SpriteScreenTest, EdgesCountAsOnScreen) {
    const OnScreenCase& c = GetParam();
    auto s = sprite(c.x, 0);
    s->makeGraphic(16, 16);
    s->set_angle(c.angle);
    s->scale->set(c.scale, c.scale);
    EXPECT_EQ(s->isOnScreen(camera), c.on);
}

// At x -16 the right edge lies exactly on 0 and still counts. For the rotated rows the radius is
// about 11.314: a centre at -11.3 reaches just past the edge, one at -11.32 falls short.
INSTANTIATE_TEST_SUITE_P(Culling, SpriteScreenTest,
                         ::testing::Values(OnScreenCase{"TouchingLeft", -16, 0, 1, true},
                                           OnScreenCase{"BeyondLeft", -16.01, 0, 1, false},
                                           OnScreenCase{"TouchingRight", 640, 0, 1, true},
                                           OnScreenCase{"BeyondRight", 640.01, 0, 1, false},
                                           // Rotated: a circle of radius 8 x sqrt 2 about the centre.
                                           OnScreenCase{"RotatedInside", -8 - 11.3, 45, 1, true},
                                           OnScreenCase{"RotatedOutside", -8 - 11.32, 45, 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FeSpriteTest, AlphaZeroAndHiddenCamerasDrawNothing) {
    auto s = sprite(10, 10);
    s->makeGraphic(8, 8);
    s->set_alpha(0);
    s->draw();
    EXPECT_TRUE(batches().empty());
    // The alpha is now just above zero, so the hidden camera is the only reason left for drawing
    // nothing.
    s->set_alpha(0.001);
    camera->visible = false;
    s->draw();
    EXPECT_TRUE(batches().empty());
    camera->visible = true;
    s->draw();
    ASSERT_EQ(batches().size(), 1u);
    // Slot 10 of a tile's data carries its alpha.
    EXPECT_DOUBLE_EQ(batches()[0]->drawData[10], 0.001);
}

TEST_F(FeSpriteTest, RotationTurnsAboutTheOrigin) {
    auto s = sprite(100, 100);
    s->makeGraphic(20, 10);
    s->set_angle(90);
    s->draw();
    ASSERT_EQ(batches().size(), 1u);
    const auto& data = batches()[0]->drawData;
    // The centre is (110, 105). The top left corner lies at (-10, -5) from it, turns clockwise to
    // (5, -10) and so lands on (115, 95).
    EXPECT_NEAR(data[0], 115, 1e-9);
    EXPECT_NEAR(data[1], 95, 1e-9);
    EXPECT_NEAR(data[6], 0, 1e-9); // a
    EXPECT_NEAR(data[7], 1, 1e-9); // b
}

TEST_F(FeSpriteTest, PixelPerfectRenderFloorsThePosition) {
    auto s = sprite(10.7, 0);
    s->makeGraphic(4, 4);
    s->set_pixelPerfectRender(true);
    s->draw();
    // Flooring gives 10, where rounding 10.7 would give 11.
    EXPECT_DOUBLE_EQ(batches()[0]->drawData[0], 10);
}

TEST_F(FeSpriteTest, ATwoCameraListDrawsTwiceWithEachScroll) {
    auto other = FeCamera::create(0, 0, 640, 480, 1);
    // Each camera takes off its own scroll, so the same sprite is drawn at 20 in one and at 20 - 5
    // = 15 in the other.
    other->scroll->set(5, 0);
    auto s = sprite(20, 0);
    s->set_cameras(std::make_shared<FeCameraList>(FeCameraList{camera, other}));
    s->makeGraphic(4, 4);
    s->draw();
    EXPECT_DOUBLE_EQ(camera->_headTiles->drawData[0], 20);
    EXPECT_DOUBLE_EQ(other->_headTiles->drawData[0], 15);
    other->destroy();
}

TEST_F(FeSpriteTest, ASpriteWithoutPictureShowsTheDefault) {
    auto s = sprite();
    // The default picture is fetched by this draw; the fixture registers it as 100 x 100.
    s->draw();
    ASSERT_NE(s->graphic, nullptr);
    EXPECT_EQ(s->graphic->key, FeSprite::DEFAULT_GRAPHIC);
    EXPECT_EQ(s->frameWidth, 100);
}

TEST_F(FeSpriteTest, PixelTestReadsTheFrameAndItsFarEdgeIsTransparent) {
    auto s = sprite(10, 10);
    s->makeGraphic(4, 4, 0xFF00FF00u);
    // The sprite fills pixels 10 to 13, so 14 is its far edge and 9 lies before it.
    EXPECT_TRUE(s->pixelsOverlapPoint(FePoint::weak(11, 11), 0xFF, camera));
    EXPECT_FALSE(s->pixelsOverlapPoint(FePoint::weak(14, 11), 0xFF, camera));
    EXPECT_FALSE(s->pixelsOverlapPoint(FePoint::weak(9, 11), 0xFF, camera));
    // The far edges are inside the bounds test and read a transparent pixel, which mask 0 accepts,
    // as the point test of FeCollision does; outside the bounds nothing overlaps whatever the mask.
    EXPECT_TRUE(s->pixelsOverlapPoint(FePoint::weak(14, 11), 0, camera));
    EXPECT_TRUE(s->pixelsOverlapPoint(FePoint::weak(11, 14), 0, camera));
    EXPECT_FALSE(s->pixelsOverlapPoint(FePoint::weak(14.5, 11), 0, camera));
    EXPECT_FALSE(s->pixelsOverlapPoint(FePoint::weak(9, 11), 0, camera));
}

TEST_F(FeSpriteTest, CloneSharesTheFramesAndCopiesAnimations) {
    auto s = sprite();
    s->loadGraphic(std::string("strip.png"), true);
    s->animation->add("run", std::vector<int32_t>{0, 1, 2}, 12, false, true);
    auto copy = s->clone();
    EXPECT_EQ(copy->frames, s->frames);
    // The copy counts as a user of its own, so destroying it leaves the graphic to the source.
    EXPECT_EQ(s->graphic->get_useCount(), 2);
    auto anim = copy->animation->getByName("run");
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->frameRate, 12);
    EXPECT_FALSE(anim->looped);
    EXPECT_FALSE(anim->flipX);
    copy->destroy();
}

TEST_F(FeSpriteTest, DestroyTwiceLeavesAnInertSprite) {
    auto s = sprite();
    s->makeGraphic(4, 4);
    s->destroy();
    s->destroy();
    // Drawing after destroy must not bring in the default picture, as it does for a sprite that
    // never had one.
    s->draw();
    EXPECT_EQ(s->graphic, nullptr);
}

} // namespace
