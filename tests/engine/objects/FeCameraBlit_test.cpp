// The camera's bitmap-copy mode: the same scene drawn by copying into the camera's buffer and by tile
// batches must give the same picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/base/FeG.h"
#include "engine/core/base/FeRenderMethod.h"
#include "engine/core/base/FeStateClass.h"
#include "engine/core/loop/FeState.h"
#include "engine/graphics/BitmapFrontEnd.h"
#include "engine/graphics/FeGraphic.h"
#include "engine/math/FePoint.h"
#include "engine/objects/CameraFrontEnd.h"
#include "engine/objects/FeCamera.h"
#include "engine/objects/FeSprite.h"
#include "platform/display/Bitmap.h"
#include "platform/drawing/BitmapData.h"
#include "tests/engine/objects/FeCameraFixture.h"
#include "tests/support/EngineHarness.h"

namespace {

using namespace feather;

// The engine never picks blitting by itself; a test state switches to it before the first camera of
// its state is made.
void useRenderMethod(FeRenderMethod method) {
    // The two flags are derived from the method here, so exactly one of them is set for either
    // mode and they cannot disagree with renderMethod.
    FeG::renderMethod = method;
    FeG::renderBlit = method == FeRenderMethod::BLITTING;
    FeG::renderTile = method == FeRenderMethod::DRAW_TILES;
}

// The left half is red, the right half blue, and the green strip is painted last so that it covers
// the top five rows of both: (5, 10) is red, (25, 10) blue and (25, 2) green. The picture has no
// symmetry, so a missed flip or a wrong turn changes pixels.
std::shared_ptr<platform::BitmapData> quadrants() {
    auto bmd = std::make_shared<platform::BitmapData>(40, 20, true, 0xFFFF0000u);
    bmd->fillRect(platform::Rectangle(20, 0, 20, 20), 0xFF0000FFu);
    bmd->fillRect(platform::Rectangle(0, 0, 40, 5), 0xFF00FF00u);
    return bmd;
}

// Plain, flipped, scaled, tinted, half-transparent, turned and scrolled-away sprites on a coloured
// background, with a camera scroll and a half-strength flash.
class SceneState : public FeState {
public:
    // The mode is chosen in the constructor because create() already works with FeG::camera, and
    // by then the camera has been built for one mode or the other.
    explicit SceneState(FeRenderMethod method) { useRenderMethod(method); }
    std::vector<std::shared_ptr<FeSprite>> sprites;

    // Returns the added sprite, so that create() can change one property of it in the same
    // statement. Each sprite gets a picture of its own.
    std::shared_ptr<FeSprite> put(double x, double y) {
        auto s = std::make_shared<FeSprite>(x, y);
        s->set_pixels(quadrants());
        add(s);
        sprites.push_back(s);
        return s;
    }
    void create() override {
        FeG::camera->bgColor = 0xFF203040u;
        // A negative scroll moves the scene right and down: the sprite at (10, 10) appears at (30,
        // 20). The tile comparison relies on this when it reads (35, 30), which is the red pixel
        // (5, 10) of that sprite's picture.
        FeG::camera->scroll->set(-20, -10);
        put(10, 10);
        put(80, 10)->set_flipX(true);
        put(150, 20)->scale->set(2, 2);
        put(10, 80)->set_color(0x80FF40);
        put(80, 80)->set_alpha(0.5);
        put(200, 100)->set_angle(90);
        auto fixed = put(300, 150);
        // With a scroll factor of zero the camera's scroll has no effect, so this sprite stays at
        // (300, 150) on the view.
        fixed->scrollFactor->set(0, 0);
        put(2000, 2000); // off the view
    }
};

// The method is captured by value, so the factory does not depend on this function's argument
// still existing when the state is made.
std::unique_ptr<qvtest::EngineHarness> boot(FeRenderMethod method) {
    return qvtest::EngineHarness::bootEngine([method] { return std::make_shared<SceneState>(method); });
}

// Gives the largest gap among the three colour bytes; the loop stops before shift 24, so alpha is
// ignored. For 0xFF203040 and 0xFF203848 the gaps are 0, 8 and 8, so the result is 8. The bytes
// become int before the subtraction because an unsigned difference would wrap instead of going
// negative.
int channelDifference(uint32_t a, uint32_t b) {
    int worst = 0;
    for (int shift = 0; shift < 24; shift += 8)
        worst = std::max(
            worst, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return worst;
}

TEST(FeCameraBlit, BlittingGivesTheTilePicture) {
    std::shared_ptr<platform::BitmapData> tiles;
    {
        // This engine lives in its own block so that it is gone before the second one starts: both
        // work through the same static FeG fields.
        auto harness = boot(FeRenderMethod::DRAW_TILES);
        harness->step(3);
        ASSERT_TRUE(FeG::renderTile);
        ASSERT_NE(FeG::camera->canvas, nullptr);
        // A copy is kept because the comparison happens after this harness has been destroyed.
        tiles = harness->frame()->clone();
    }
    auto harness = boot(FeRenderMethod::BLITTING);
    harness->step(3);
    // These checks prove that the second run really blits: no canvas, but a buffer. If the mode
    // had fallen back to tiles, the pictures would match without testing anything.
    ASSERT_TRUE(FeG::renderBlit);
    ASSERT_EQ(FeG::camera->canvas, nullptr);
    ASSERT_NE(FeG::camera->buffer, nullptr);
    auto blits = harness->frame();
    // The loop below takes its bounds from the tile picture and reads both, so the sizes have to
    // agree first.
    ASSERT_EQ(blits->width, tiles->width);
    ASSERT_EQ(blits->height, tiles->height);
    // The scene itself, not only the background, reached both pictures.
    EXPECT_EQ(tiles->getPixel32(35, 30) & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(blits->getPixel32(35, 30) & 0xFFFFFFu, 0xFF0000u);
    int off = 0;
    int worst = 0;
    for (int y = 0; y < tiles->height; ++y)
        for (int x = 0; x < tiles->width; ++x) {
            int d = channelDifference(tiles->getPixel32(x, y), blits->getPixel32(x, y));
            worst = std::max(worst, d);
            // A gap of exactly 8 still counts as equal, which leaves room for small rounding
            // differences in blending.
            if (d > 8) ++off;
        }
    // Rounding at the edges of the turned sprite may move a few pixels; a wrong draw moves hundreds.
    EXPECT_LT(off, 40) << "worst channel difference " << worst;
}

// A flash over the view: the buffer takes the colour at the flash's strength as its alpha byte.
TEST(FeCameraBlit, EffectsCoverTheBufferAsTheyCoverTheCanvas) {
    std::shared_ptr<platform::BitmapData> pictures[2];
    const FeRenderMethod methods[2] = {FeRenderMethod::DRAW_TILES, FeRenderMethod::BLITTING};
    for (int i = 0; i < 2; ++i) {
        auto harness = boot(methods[i]);
        harness->step(2);
        FeG::camera->flash(0xFFFFFFFFu, 1.0);
        FeG::camera->fade(0x80000000u, 1.0);
        harness->step(15); // about a quarter of a second into both
        pictures[i] = harness->frame()->clone();
    }
    int off = 0;
    // One pixel in three is read in each direction, about a ninth of the picture, so the limit on
    // differing pixels is lower than in the full comparison.
    for (int y = 0; y < pictures[0]->height; y += 3)
        for (int x = 0; x < pictures[0]->width; x += 3)
            if (channelDifference(pictures[0]->getPixel32(x, y), pictures[1]->getPixel32(x, y)) > 8) ++off;
    EXPECT_LT(off, 10);
    // The flash has lightened the background in both.
    EXPECT_GT((pictures[1]->getPixel32(600, 340) >> 16) & 0xFF, 0x40u);
}

// Sprites that count their plain copies, or that are never allowed one, so that the two paths can draw
// the same scene.
class CopyCountingSprite : public FeSprite {
public:
    CopyCountingSprite(double x, double y, bool allowCopy) : FeSprite(x, y), allowCopy(allowCopy) {}
    bool allowCopy;
    int copies = 0;
    // The override can refuse a copy but cannot force one: with allowCopy set, FeSprite still
    // decides. Refusing sends the sprite down the transformed path in an otherwise equal scene.
    bool isSimpleRender(const std::shared_ptr<FeCamera>& camera) override {
        return allowCopy && FeSprite::isSimpleRender(camera);
    }
    // Counting here, where the copy is made, lets the test prove which path drew the sprite
    // instead of trusting the flag.
    void drawSimple(const std::shared_ptr<FeCamera>& camera) override {
        ++copies;
        FeSprite::drawSimple(camera);
    }
};

// Half-transparent edges, a flip, a tint, an alpha and a fractional position: every way a sprite can
// still be copied unturned and unscaled.
class CopyState : public FeState {
public:
    // Both variants blit, so allowCopy is the one thing that differs between the two pictures.
    explicit CopyState(bool allowCopy) : allowCopy(allowCopy) { useRenderMethod(FeRenderMethod::BLITTING); }
    bool allowCopy;
    std::vector<std::shared_ptr<CopyCountingSprite>> sprites;

    std::shared_ptr<CopyCountingSprite> put(double x, double y) {
        auto s = std::make_shared<CopyCountingSprite>(x, y, allowCopy);
        auto bmd = quadrants();
        // The bottom five rows become half-transparent cyan, so the copy has to blend with what
        // lies beneath as well as overwrite it.
        bmd->fillRect(platform::Rectangle(0, 15, 40, 5), 0x8000FFFFu);
        s->set_pixels(bmd);
        add(s);
        sprites.push_back(s);
        return s;
    }
    void create() override {
        FeG::camera->bgColor = 0xFF203040u;
        // The fractions put sprites between pixels: (10, 10) falls at (30.5, 20.25) and (80.7,
        // 10.2) at (101.2, 20.45). Both paths have to settle on the same whole pixel for the
        // pictures to agree.
        FeG::camera->scroll->set(-20.5, -10.25);
        put(10, 10);
        put(80.7, 10.2)->set_flipX(true);
        put(10, 80)->set_color(0x80FF40);
        put(80, 80)->set_alpha(0.5);
        // All multipliers are 1, so this sprite tests the added offsets, which a tint or an alpha
        // does not use.
        put(150, 80)->setColorTransform(1, 1, 1, 1, 40, -20, 0, 0);
        put(95, 15); // overlapping another
    }
};

TEST(FeSpriteSimpleRender, NeverInTileMode) {
    auto harness = boot(FeRenderMethod::DRAW_TILES);
    auto sprite = std::make_shared<FeSprite>(0, 0);
    // Whole-pixel drawing is switched on so that it cannot be the reason for the refusal.
    // isSimpleRenderBlit accepts the same sprite below, which leaves the tile mode as the cause.
    sprite->set_pixelPerfectRender(true);
    EXPECT_FALSE(sprite->isSimpleRender(FeG::camera));
    EXPECT_FALSE(sprite->isSimpleRender());
    EXPECT_TRUE(sprite->isSimpleRenderBlit(FeG::camera));
    // The sprite was never added to a state, so the test destroys it itself, while the engine is
    // still running.
    sprite->destroy();
}

// One row of the table. An unset ownPixelPerfect leaves the choice to the camera, while a set
// value overrides it; with no camera and no value of its own, the sprite is not copied.
struct SimpleRenderCase {
    const char* name;
    double angle, baked, scaleX, scaleY;
    bool blended;
    std::optional<bool> ownPixelPerfect;
    bool withCamera, expected;
};

class FeSpriteSimpleRenderChoice : public ::testing::TestWithParam<SimpleRenderCase> {};

TEST_P(FeSpriteSimpleRenderChoice, FollowsAngleScaleBlendAndWholePixels) {
    const SimpleRenderCase& c = GetParam();
    auto harness = boot(FeRenderMethod::BLITTING);
    harness->step();
    // Rows with an unset flag depend on this: "plain" expects a copy because the camera supplies
    // the true value.
    ASSERT_TRUE(FeG::camera->pixelPerfectRender); // a blitting camera draws on whole pixels
    auto sprite = std::make_shared<FeSprite>(0, 0);
    sprite->set_angle(c.angle);
    sprite->bakedRotationAngle = c.baked;
    sprite->scale->set(c.scaleX, c.scaleY);
    if (c.blended) sprite->set_blend(platform::BlendMode::ADD);
    sprite->set_pixelPerfectRender(c.ownPixelPerfect);
    EXPECT_EQ(sprite->isSimpleRender(c.withCamera ? FeG::camera : nullptr), c.expected);
    sprite->destroy();
}

// Rows vary the "plain" case. "prerotated" is turned by 30 like "turned" but has a baked angle of
// 10, and so may still be copied; a scale of -1 rules a copy out although the size is unchanged.
// Names become part of the test names, so they must be unique and hold only characters that gtest
// accepts.
INSTANTIATE_TEST_SUITE_P(
    Cases, FeSpriteSimpleRenderChoice,
    ::testing::Values(SimpleRenderCase{"plain", 0, 0, 1, 1, false, std::nullopt, true, true},
                      SimpleRenderCase{"turned", 30, 0, 1, 1, false, std::nullopt, true, false},
                      SimpleRenderCase{"prerotated", 30, 10, 1, 1, false, std::nullopt, true, true},
                      SimpleRenderCase{"scaled", 0, 0, 2, 1, false, std::nullopt, true, false},
                      SimpleRenderCase{"mirroredByScale", 0, 0, 1, -1, false, std::nullopt, true, false},
                      SimpleRenderCase{"blended", 0, 0, 1, 1, true, std::nullopt, true, false},
                      SimpleRenderCase{"ownFlagOff", 0, 0, 1, 1, false, false, true, false},
                      SimpleRenderCase{"noCameraUnset", 0, 0, 1, 1, false, std::nullopt, false, false},
                      SimpleRenderCase{"noCameraOwnFlag", 0, 0, 1, 1, false, true, false, true}),
    [](const ::testing::TestParamInfo<SimpleRenderCase>& info) { return std::string(info.param.name); });

// Draws one scene twice in blitting mode, first with copies allowed and then with copies refused,
// and requires every buffer pixel to be identical. No tolerance is given, unlike the comparison
// with tiles, because both runs write into the same kind of buffer.
TEST(FeSpriteSimpleRender, TheCopyGivesTheTransformedDrawsPixels) {
    std::shared_ptr<platform::BitmapData> pictures[2];
    for (int i = 0; i < 2; ++i) {
        // Made once the engine has started, so that its choice of blitting stands.
        std::shared_ptr<CopyState> state;
        // The factory fills state by reference, which gives the test access to the sprites. state
        // is declared before harness and so outlives it.
        auto harness = qvtest::EngineHarness::bootEngine([&state, i] {
            state = std::make_shared<CopyState>(i == 0);
            return state;
        });
        harness->step(3);
        ASSERT_TRUE(FeG::renderBlit);
        // Each sprite must have been copied at least once in the first run and not at all in the
        // second; otherwise one path would be compared with itself.
        for (const auto& s : state->sprites)
            EXPECT_EQ(s->copies > 0, i == 0);
        // The camera's buffer is compared, not the displayed frame, so nothing applied later at
        // display can hide or add a difference.
        pictures[i] = FeG::camera->buffer->clone();
    }
    ASSERT_EQ(pictures[0]->width, pictures[1]->width);
    int differing = 0;
    for (int y = 0; y < pictures[0]->height; ++y)
        for (int x = 0; x < pictures[0]->width; ++x)
            if (pictures[0]->getPixel32(x, y) != pictures[1]->getPixel32(x, y)) ++differing;
    EXPECT_EQ(differing, 0);
}

class BlitCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        harness = boot(FeRenderMethod::BLITTING);
        harness->step(2);
        camera = FeG::camera;
    }
    void TearDown() override {
        // The test lets go of its camera before the harness shuts the engine down, so this
        // reference does not keep the camera alive past it.
        camera = nullptr;
        harness.reset();
    }
    std::unique_ptr<qvtest::EngineHarness> harness;
    std::shared_ptr<FeCamera> camera;
};

TEST_F(BlitCameraTest, TheScreenSpriteShowsTheBuffer) {
    ASSERT_NE(camera->screen, nullptr);
    // Comparing the pointers shows that the screen sprite holds the buffer itself, not a copy that
    // would need updating after each draw.
    EXPECT_EQ(camera->screen->get_pixels(), camera->buffer);
    EXPECT_EQ(camera->screen->origin->x, 0);
    EXPECT_EQ(camera->screen->origin->y, 0);
    ASSERT_NE(qvtest::bufferBitmapOf(*camera), nullptr);
    EXPECT_EQ(qvtest::bufferBitmapOf(*camera)->bitmapData, camera->buffer);
    EXPECT_EQ(camera->buffer->width, camera->width);
    EXPECT_EQ(camera->buffer->height, camera->height);
    // (5, 5) is plain background, since the scroll leaves the nearest sprite starting at (30, 20).
    EXPECT_EQ(camera->buffer->getPixel32(5, 5), 0xFF203040u);
}

// A new size marks the buffer for remaking; the next frame's lock makes it, and the screen's former
// graphic leaves the cache.
TEST_F(BlitCameraTest, ResizingRemakesTheBufferOnTheNextFrame) {
    // Holding the former buffer keeps it alive, so the new one cannot be given the same address
    // and the later inequality means a real replacement.
    auto formerBuffer = camera->buffer;
    auto formerGraphic = camera->screen->graphic;
    // The key is copied as text so that the cache can be asked for it after the graphic has been
    // dropped.
    std::string formerKey = formerGraphic->key;
    camera->setSize(320, 200);
    EXPECT_TRUE(camera->regen);
    EXPECT_EQ(camera->buffer, formerBuffer);
    harness->step();
    EXPECT_FALSE(camera->regen);
    ASSERT_NE(camera->buffer, formerBuffer);
    EXPECT_EQ(camera->buffer->width, 320);
    EXPECT_EQ(camera->buffer->height, 200);
    EXPECT_EQ(camera->screen->get_pixels(), camera->buffer);
    EXPECT_EQ(qvtest::bufferBitmapOf(*camera)->bitmapData, camera->buffer);
    EXPECT_EQ(FeG::bitmap->get(formerKey), nullptr);
    // The view now ends at x 320: the background stops there.
    EXPECT_EQ(harness->pixel(310, 100) & 0xFFFFFFu, 0x203040u);
    EXPECT_NE(harness->pixel(330, 100) & 0xFFFFFFu, 0x203040u);
    // A fill covers the new size, to its right and bottom edges, blended or not.
    camera->fill(0xFF00FF00u, false);
    EXPECT_EQ(camera->buffer->getPixel32(319, 0), 0xFF00FF00u);
    EXPECT_EQ(camera->buffer->getPixel32(0, 199), 0xFF00FF00u);
    camera->fill(0xFF0000FFu, true);
    EXPECT_EQ(camera->buffer->getPixel32(319, 199), 0xFF0000FFu);
}

TEST_F(BlitCameraTest, BackgroundWithoutBlendingReplacesWithBlendingMerges) {
    camera->bgColor = 0x80FF0000u;
    camera->useBgAlphaBlending = false;
    harness->step();
    // Without blending the colour is stored as given, with its alpha byte of 0x80.
    EXPECT_EQ(camera->buffer->getPixel32(1, 1), 0x80FF0000u);
    camera->fill(0xFF0000FFu, false);
    // Half-transparent blue over opaque blue should stay 0xFF in both alpha and blue. A fill that
    // replaced instead of merging would leave an alpha of 0x80.
    camera->fill(0x800000FFu, true);
    uint32_t merged = camera->buffer->getPixel32(1, 1);
    EXPECT_EQ(merged >> 24, 0xFFu);
    EXPECT_EQ(merged & 0xFFu, 0xFFu);
}

TEST_F(BlitCameraTest, DisplayAttributesReachTheBitmap) {
    // The camera's own alpha is held to 1, while the bitmap receives the 1.5 that was passed; the
    // two are checked separately.
    camera->set_alpha(1.5);
    EXPECT_EQ(camera->alpha, 1);
    auto shown = qvtest::bufferBitmapOf(*camera);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->alpha, 1.5);
    // Each colour byte becomes a multiplier: red 0x80 gives 128 / 255, about 0.502, and blue 0xFF
    // gives 1.
    camera->set_color(0x8040FF);
    auto ct = shown->transform.get_colorTransform();
    EXPECT_NEAR(ct.redMultiplier, 128 / 255.0, 1e-9);
    EXPECT_NEAR(ct.blueMultiplier, 1, 1e-9);
    camera->set_antialiasing(true);
    EXPECT_TRUE(shown->smoothing);
    camera->setScale(2, 3);
    EXPECT_EQ(shown->scaleX, camera->totalScaleX);
    EXPECT_EQ(shown->scaleY, camera->totalScaleY);
}

TEST_F(BlitCameraTest, TrianglesOnTheViewArePaintedOthersAreDropped) {
    auto picture = std::make_shared<platform::BitmapData>(8, 8, true, 0xFF00FF00u);
    auto graphic = FeG::bitmap->add(picture);
    // The buffer is painted black first because the sprites' pictures contain the same green that
    // the triangles are expected to leave.
    camera->buffer->fillRect(camera->buffer->rect, 0xFF000000u);
    const std::vector<double> square = {0, 0, 40, 0, 40, 40, 0, 40};
    const std::vector<int> indices = {0, 1, 2, 0, 2, 3};
    const std::vector<double> uv = {0, 0, 1, 0, 1, 1, 0, 1};
    // The two triangles form a 40 by 40 square, and the offset moves it to x 100 to 140 and y 50
    // to 90. So (120, 70) lies in its middle and turns green, while (95, 70) lies 5 pixels to its
    // left and stays black.
    camera->drawTriangles(graphic, square, indices, uv, nullptr, FePoint::weak(100, 50));
    EXPECT_EQ(camera->buffer->getPixel32(120, 70), 0xFF00FF00u);
    EXPECT_EQ(camera->buffer->getPixel32(95, 70), 0xFF000000u);
    EXPECT_EQ(FeCamera::renderRect->x, 100);
    EXPECT_EQ(FeCamera::renderRect->width, 40);
    camera->drawTriangles(graphic, square, indices, uv, nullptr, FePoint::weak(5000, 50));
    // drawVertices is static and held the square from the call before; finding it empty shows that
    // the second call dropped its triangles.
    EXPECT_TRUE(FeCamera::drawVertices.empty());
}

TEST_F(BlitCameraTest, DestroyLeavesAnInertCamera) {
    // These are fetched first because destroy() clears the camera's own references, and the test
    // still has to see what became of the objects.
    auto bitmap = qvtest::bufferBitmapOf(*camera);
    auto clip = qvtest::clipOf(*camera);
    auto screen = camera->screen;
    camera->destroy();
    EXPECT_FALSE(clip->contains(bitmap));
    EXPECT_EQ(camera->screen, nullptr);
    EXPECT_EQ(camera->buffer, nullptr);
    EXPECT_EQ(camera->_fill, nullptr);
    EXPECT_EQ(screen->graphic, nullptr);
    // No expectation follows these calls: the test passes if a second destroy() and later drawing
    // calls return normally with the buffer and screen gone.
    camera->destroy();
    camera->checkResize();
    camera->fill(0xFFFFFFFFu, true);
    camera->drawFX();
}

} // namespace
