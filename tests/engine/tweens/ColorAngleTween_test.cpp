/*
 * Runs colour and angle tweens, alone or through the tween manager, and reads each result from the
 * tween's own field and from the sprite. The two can differ: the tween keeps the full colour or
 * the unwrapped angle, while the sprite gets RGB, a separate alpha and a wrapped angle. Colour
 * reaches its target by field name, so the small test class registers its fields before a tween is
 * made on it.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "TweenFixture.h"
#include "engine/objects/FeObject.h"
#include "engine/objects/FeSprite.h"
#include "engine/tweens/AngleTween.h"
#include "engine/tweens/ColorTween.h"
#include "engine/tweens/VarTween.h"

using namespace feather;

namespace {

// Stands in for a sprite: a colour and an alpha reached by name, as a sprite lists them.
class Tinted : public FeObject {
public:
    std::uint32_t color = 0xFFFFFF;
    double alpha = 1;
    // Tells a repeated write of the same colour from no write at all.
    int writes = 0;
};

class ColorAngleTest : public TweenFixture {
protected:
    void SetUp() override {
        TweenFixture::SetUp();
        FeFieldRegistry::inherit<Tinted, FeObject>();
        // Given as functions, not as a member pointer, because each write has to be masked and
        // counted.
        FeFieldRegistry::define<Tinted>(
            "color", [](Tinted& t) -> std::optional<double> { return t.color; },
            [](Tinted& t, double v) {
                t.color = static_cast<std::uint32_t>(v) & 0xFFFFFF; // a sprite keeps only the RGB part
                ++t.writes;
            });
        FeFieldRegistry::define<Tinted>("alpha", &Tinted::alpha);
    }
};

struct BlendCase {
    const char* name;
    std::uint32_t from, to;
    double scale;
    std::uint32_t expected;
};

class ColorBlend : public ::testing::TestWithParam<BlendCase> {};

// Each channel is from + (to - from) * scale, cut to a whole number and held to 0..255. Half of 0
// to 255 is 127.5, giving 0x7F; 0 to 0x80 at 2.5 is 320, held at 0xFF; 0x80 to 0xFF at -1.5 is
// -62.5, held at 0.
TEST_P(ColorBlend, BlendsEachChannelTruncatedAndClamped) {
    const BlendCase& c = GetParam();
    auto tween = std::make_shared<ColorTween>();
    tween->tween(1, c.from, c.to);
    tween->scale = c.scale;
    // A clock before the start, and no length: the base leaves scale alone and only the blend is under test.
    tween->set_percent(-1);
    tween->duration = 0;
    tween->update(0);
    EXPECT_EQ(static_cast<std::uint32_t>(tween->color), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ColorBlend,
    ::testing::Values(BlendCase{"BlackToWhiteHalf", 0xFF000000u, 0xFFFFFFFFu, 0.5, 0xFF7F7F7Fu},
                      BlendCase{"WhiteToBlackHalf", 0xFFFFFFFFu, 0xFF000000u, 0.5, 0xFF7F7F7Fu},
                      BlendCase{"OvershootClampsHigh", 0xFF000000u, 0xFF808080u, 2.5, 0xFFFFFFFFu},
                      BlendCase{"OvershootClampsLow", 0xFF808080u, 0xFFFFFFFFu, -1.5, 0xFF000000u}),
    [](const ::testing::TestParamInfo<BlendCase>& info) { return std::string(info.param.name); });

TEST_F(ColorAngleTest, AnAlphaOnlyBlendFadesTheSpriteIn) {
    auto sprite = std::make_shared<Tinted>();
    FeTween::color(sprite, 1, 0x00FF0000u, 0xFFFF0000u);
    tweens->update(0.5);
    EXPECT_EQ(sprite->color, 0xFF0000u);
    // The alpha channel is truncated to 127 before it is divided by 255, so halfway is slightly
    // under 0.5.
    EXPECT_NEAR(sprite->alpha, 127 / 255.0, 1e-12);
    tweens->update(0.5);
    EXPECT_EQ(sprite->alpha, 1);
}

TEST_F(ColorAngleTest, DuringItsDelayTheStartColourIsWrittenEachFrame) {
    auto sprite = std::make_shared<Tinted>();
    FeTween::color(sprite, 1, 0xFF102030u, 0xFFFFFFFFu, FeTweenOptions{.startDelay = 1});
    tweens->update(0.25);
    tweens->update(0.25);
    EXPECT_EQ(sprite->writes, 2);
    EXPECT_EQ(sprite->color, 0x102030u);
}

TEST_F(ColorAngleTest, ABackwardRunEndsOnTheStartColour) {
    auto sprite = std::make_shared<Tinted>();
    auto tween =
        FeTween::color(sprite, 1, 0xFF102030u, 0xFFFFFFFFu, FeTweenOptions{.type = FeTween::BACKWARD});
    tweens->update(0.3);
    // The clock is now at 1.2, past the length of 1; the run has to stop on the start colour and
    // not go beyond it.
    tweens->update(0.9);
    EXPECT_EQ(static_cast<std::uint32_t>(tween->color), 0xFF102030u);
    EXPECT_EQ(sprite->color, 0x102030u);
}

TEST_F(ColorAngleTest, WithoutASpriteTheFieldsStillMoveAndCall) {
    int completed = 0;
    FeTweenOptions o;
    o.onComplete = [&](const std::shared_ptr<FeTween>&) { ++completed; };
    auto colour = FeTween::color(nullptr, 1, 0xFF000000u, 0xFF0000FFu, o);
    auto angle = FeTween::angle(nullptr, 0, 90, 1, o);
    tweens->update(1);
    EXPECT_EQ(static_cast<std::uint32_t>(colour->color), 0xFF0000FFu);
    EXPECT_EQ(angle->angle, 90);
    EXPECT_EQ(completed, 2);
}

TEST_F(ColorAngleTest, AngleTakesTheSignedRangeAndWrapsWhatTheSpriteGets) {
    auto sprite = std::make_shared<Tinted>();
    auto tween = FeTween::angle(sprite, 720, 350, 1);
    EXPECT_EQ(sprite->angle, 0); // set at once, wrapped
    tweens->update(0.5);
    // Halfway from 720 to 350 is 535, which the sprite gets as 535 - 360 = 175.
    EXPECT_EQ(tween->angle, 535);
    EXPECT_EQ(sprite->angle, 175);
    tweens->update(0.5);
    EXPECT_EQ(sprite->angle, 350);
    FeTween::angle(sprite, -370, -30, 1);
    // The sign survives the wrap: -370 becomes -10, not 350.
    EXPECT_EQ(sprite->angle, -10);
    auto turn = FeTween::angle(sprite, 350, 10, 1);
    tweens->update(0.5);
    // The tween from -370 still runs on this sprite, so only the new tween's own angle is checked.
    EXPECT_EQ(turn->angle, 180); // back through 180, not the short way
}

} // namespace

namespace {

// Real sprites answer to "alpha" and "color" through their setters.
TEST_F(ColorAngleTest, ASpriteTakesTheBlendedColourAndAlpha) {
    auto sprite = std::make_shared<feather::FeSprite>();
    FeTween::color(sprite, 1, 0x00FF0000u, 0xFF00FF00u);
    tweens->update(1);
    EXPECT_EQ(sprite->color & 0xFFFFFFu, 0x00FF00u);
    EXPECT_EQ(sprite->alpha, 1);
    FeTween::tween(sprite, {{"alpha", 0.25}}, 1);
    tweens->update(1);
    EXPECT_EQ(sprite->alpha, 0.25);
}

} // namespace
