/*
 * Tests the sprite helpers that act over time or on position and alpha: fades, screen wrapping,
 * bounds, spacing, alpha masks and flicker. Fades run on a tween manager and flicker on a timer
 * manager, both installed as globals by the test and advanced by hand, so elapsed time is exact
 * and no frame loop is needed. The position tests use a 20 by 20 box in a 1920 by 1080 game area.
 */
#include "engine/graphics/FeSpriteUtil.h"

#include <string>

#include "engine/effects/FeFlicker.h"
#include "engine/objects/FeSprite.h"
#include "engine/tweens/FeTimer.h"
#include "engine/tweens/FeTimerManager.h"
#include "engine/tweens/FeTween.h"
#include "engine/tweens/FeTweenManager.h"
#include "tests/engine/objects/FeSpriteFixture.h"

namespace {

using namespace feather;

// Gives each test its own tween manager. The helpers find it through FeTween::globalManager, so it
// has to be installed before a fade starts.
class FeSpriteUtilEffectsTest : public qvtest::SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        tweens = std::make_shared<FeTweenManager>();
        FeTween::globalManager = tweens;
    }
    // Undoes SetUp in reverse: the tweens are cleared and destroyed while the base fixture still
    // stands.
    void TearDown() override {
        tweens->clear();
        tweens->destroy();
        tweens = nullptr;
        SpriteTest::TearDown();
    }
    // The default size of 20 enters the expected numbers of the wrap and bound tests.
    std::shared_ptr<FeSprite> box(double x, double y, int w = 20, int h = 20) {
        auto s = sprite(x, y);
        s->makeGraphic(w, h, 0xFFFFFFFFu, true);
        return s;
    }
    std::shared_ptr<FeTweenManager> tweens;
};

TEST_F(FeSpriteUtilEffectsTest, FadeInWithResetStartsFromZero) {
    auto s = box(0, 0);
    int completed = 0;
    FeSpriteUtil::fadeIn(s, 1, true, [&](const std::shared_ptr<FeTween>&) { ++completed; });
    // The reset takes effect at once, before the manager's first update.
    EXPECT_DOUBLE_EQ(s->alpha, 0);
    tweens->update(0.5);
    EXPECT_NEAR(s->alpha, 0.5, 1e-9);
    tweens->update(0.5);
    EXPECT_DOUBLE_EQ(s->alpha, 1);
    EXPECT_EQ(completed, 1);
}

// Without the flag an opaque sprite stays opaque, yet the fade runs to its end and reports it.
TEST_F(FeSpriteUtilEffectsTest, FadeInOfAnOpaqueSpriteStillCompletes) {
    auto s = box(0, 0);
    int completed = 0;
    FeSpriteUtil::fadeIn(s, 1, false, [&](const std::shared_ptr<FeTween>&) { ++completed; });
    tweens->update(0.5);
    EXPECT_DOUBLE_EQ(s->alpha, 1);
    // This step overshoots, 0.5 + 0.6 against a duration of 1, and the completion is still
    // reported once.
    tweens->update(0.6);
    EXPECT_EQ(completed, 1);
}

TEST_F(FeSpriteUtilEffectsTest, FadeOutReachesZeroAtItsDuration) {
    auto s = box(0, 0);
    // The fade runs from the alpha it finds, not from 1: halfway from 0.5 to 0 is 0.25.
    s->set_alpha(0.5);
    int completed = 0;
    FeSpriteUtil::fadeOut(s, 2, [&](const std::shared_ptr<FeTween>&) { ++completed; });
    tweens->update(1);
    EXPECT_NEAR(s->alpha, 0.25, 1e-9);
    EXPECT_EQ(completed, 0);
    tweens->update(1);
    EXPECT_DOUBLE_EQ(s->alpha, 0);
    EXPECT_EQ(completed, 1);
}

// A starting position and the position expected after one call of screenWrap.
struct WrapCase {
    std::string name;
    double x, y, wantX, wantY;
};

class ScreenWrapTest : public FeSpriteUtilEffectsTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(ScreenWrapTest, MovesToTheOppositeEdge) {
    const auto& c = GetParam();
    auto s = box(c.x, c.y);
    FeSpriteUtil::screenWrap(s);
    EXPECT_DOUBLE_EQ(s->x, c.wantX);
    EXPECT_DOUBLE_EQ(s->y, c.wantY);
}

// The left and top edges wrap once the sprite's middle reaches the edge: at -10 a 20-pixel box has
// its middle at 0 and moves to 1920, at -9 it stays. The right and bottom edges wrap once the
// sprite's own position reaches the game size. A box just sent to 1920 is not sent back to 0 in
// the same call.
INSTANTIATE_TEST_SUITE_P(
    Edges, ScreenWrapTest,
    ::testing::Values(WrapCase{"HalfOutLeft", -10, 5, 1920, 5}, WrapCase{"StillShowingLeft", -9, 5, -9, 5},
                      WrapCase{"AtGameWidth", 1920, 5, 0, 5}, WrapCase{"HalfOutTop", 5, -10, 5, 1080},
                      WrapCase{"AtGameHeight", 5, 1080, 5, 0}, WrapCase{"BothAxes", -10, 1080, 1920, 0}),
    [](const auto& info) { return info.param.name; });

TEST_F(FeSpriteUtilEffectsTest, ScreenWrapHonoursTheSideFlags) {
    auto s = box(-10, 1080);
    // The flags switched off are those of the left and bottom edges, the two this position would
    // otherwise wrap at.
    FeSpriteUtil::screenWrap(s, false, true, true, false);
    EXPECT_DOUBLE_EQ(s->x, -10);
    EXPECT_DOUBLE_EQ(s->y, 1080);
}

TEST_F(FeSpriteUtilEffectsTest, BoundDefaultsToTheGameArea) {
    auto s = box(-5, 2000);
    FeSpriteUtil::bound(s);
    EXPECT_DOUBLE_EQ(s->x, 0);
    // The far limit counts the sprite's own size: 1080 - 20 = 1060 here, and 1920 - 20 = 1900 for
    // x below.
    EXPECT_DOUBLE_EQ(s->y, 1060);
    s->x = 1950;
    s->y = -3;
    FeSpriteUtil::bound(s);
    EXPECT_DOUBLE_EQ(s->x, 1900);
    EXPECT_DOUBLE_EQ(s->y, 0);
    s->x = 40;
    s->y = 50;
    FeSpriteUtil::bound(s);
    EXPECT_DOUBLE_EQ(s->x, 40);
    EXPECT_DOUBLE_EQ(s->y, 50);
}

TEST_F(FeSpriteUtilEffectsTest, BoundWithInvertedLimitsTakesTheMaximum) {
    auto s = box(0, 0);
    // The minimum exceeds the maximum on both axes, and the maximum wins: x becomes 50 - 20 = 30
    // and y becomes 120 - 20 = 100.
    FeSpriteUtil::bound(s, 100, 50, 300, 120);
    EXPECT_DOUBLE_EQ(s->x, 30);
    EXPECT_DOUBLE_EQ(s->y, 100);
}

TEST_F(FeSpriteUtilEffectsTest, SpaceLaysObjectsOutInARowWhateverTheFlag) {
    for (bool flag : {false, true}) {
        // Fresh boxes for each flag, so the second pass can't succeed on positions left by the
        // first.
        std::vector<std::shared_ptr<FeObject>> row{box(0, 0), box(0, 0), box(0, 0)};
        FeSpriteUtil::space(row, 10, 20, 5, 0, flag);
        for (int i = 0; i < 3; ++i) {
            // The step runs from one left edge to the next without adding widths, so these
            // 20-pixel boxes overlap at 10, 15 and 20.
            EXPECT_DOUBLE_EQ(row[i]->x, 10 + 5 * i);
            EXPECT_DOUBLE_EQ(row[i]->y, 20);
        }
    }
}

TEST_F(FeSpriteUtilEffectsTest, AlphaMaskTakesTheMaskAlphaAndKeepsTheColours) {
    auto source = std::make_shared<platform::BitmapData>(4, 4, true, 0xFF112233u);
    auto mask = std::make_shared<platform::BitmapData>(4, 4, true, 0x00000000u);
    // One half-opaque pixel in an otherwise clear mask shows both that alpha is taken per pixel
    // and that the mask's white doesn't reach the output.
    mask->setPixel32(1, 2, 0x80FFFFFFu);
    auto out = sprite();
    EXPECT_EQ(FeSpriteUtil::alphaMask(out, source, mask), out);
    auto pixels = out->get_pixels();
    ASSERT_NE(pixels, nullptr);
    // The output gets a bitmap of its own; the source must come through unchanged, as the last
    // check confirms.
    EXPECT_NE(pixels, source);
    EXPECT_EQ(pixels->getPixel32(1, 2) >> 24, 0x80u);
    EXPECT_EQ(pixels->getPixel32(1, 2) & 0xFFFFFFu, 0x112233u);
    EXPECT_EQ(pixels->getPixel32(0, 0) >> 24, 0u);
    EXPECT_EQ(source->getPixel32(0, 0), 0xFF112233u);
}

TEST_F(FeSpriteUtilEffectsTest, AlphaMaskWithAnUnknownPictureLeavesTheOutputAlone) {
    auto out = box(0, 0, 3, 3);
    auto before = out->get_pixels();
    auto mask = std::make_shared<platform::BitmapData>(4, 4, true, 0u);
    // A picture that can't be found gives null, and the output keeps the very bitmap it had.
    EXPECT_EQ(FeSpriteUtil::alphaMask(out, std::string("missing.png"), mask), nullptr);
    EXPECT_EQ(out->get_pixels(), before);
}

TEST_F(FeSpriteUtilEffectsTest, AlphaMaskFeSpriteWithAClearMaskClearsTheHitbox) {
    auto s = box(0, 0, 6, 4);
    auto mask = sprite();
    mask->makeGraphic(6, 4, 0x00000000u, true);
    auto out = sprite();
    EXPECT_EQ(FeSpriteUtil::alphaMaskFeSprite(s, mask, out), out);
    auto pixels = out->get_pixels();
    ASSERT_NE(pixels, nullptr);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(pixels->getPixel32(x, y) >> 24, 0u) << x << "," << y;
    // The masked sprite itself keeps its white pixels, since the result goes to the separate
    // output.
    EXPECT_EQ(s->get_pixels()->getPixel32(0, 0), 0xFFFFFFFFu);
}

// The helpers hand the blink to the flicker effect with the same defaults.
TEST_F(FeSpriteUtilEffectsTest, FlickerWithDefaultsBlinksForASecondAndEndsVisible) {
    // Flicker is driven by timers, which the fixture doesn't provide, so this test installs a
    // manager and destroys it at the end.
    auto timers = std::make_shared<FeTimerManager>();
    FeTimer::globalManager = timers;
    auto s = box(0, 0);
    FeFlicker* running = FeSpriteUtil::flicker(s);
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(running->duration, 1);
    EXPECT_EQ(running->interval, 0.04);
    EXPECT_TRUE(FeSpriteUtil::isFlickering(s));
    timers->update(0.04);
    EXPECT_FALSE(s->visible);
    // With the tick above these make 25, and 25 * 0.04 is the full second, after which the sprite
    // is shown again.
    for (int i = 0; i < 24; ++i)
        timers->update(0.04);
    EXPECT_TRUE(s->visible);
    EXPECT_FALSE(FeSpriteUtil::isFlickering(s));

    FeSpriteUtil::flicker(s, 0, 0.15, false);
    timers->update(0.15);
    // Stopping by hand must leave the sprite visible even though the blink was started with false
    // as its last argument.
    EXPECT_EQ(FeSpriteUtil::stopFlickering(s), s);
    EXPECT_TRUE(s->visible);
    EXPECT_FALSE(FeSpriteUtil::isFlickering(s));
    timers->destroy();
}

} // namespace
