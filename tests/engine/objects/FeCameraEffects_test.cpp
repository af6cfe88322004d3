/*
 * Advances a camera's flash, fade and shake with update and compares what comes out with values
 * worked out by hand. Colours and strengths are read from fills that a recording camera keeps in
 * place of drawing, shake offsets from the position of flashSprite against its resting place, and
 * the last two tests read real pixels from a booted engine. Time moves through the seconds given
 * to update or through harness steps, so the numbers do not depend on a clock. Callbacks count
 * into a local variable, which shows that an effect ended and how often it said so.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/base/BaseScaleMode.h"
#include "engine/core/base/FeG.h"
#include "engine/core/loop/FeState.h"
#include "engine/math/FePoint.h"
#include "engine/objects/FeCamera.h"
#include "platform/display/Sprite.h"
#include "tests/engine/objects/FeCameraFixture.h"
#include "tests/support/EngineHarness.h"

using namespace feather;

namespace {

using FeCameraEffectsTest = qvtest::CameraTest;

using RecordingCamera = qvtest::FillRecordingCamera;

// Makes a new 640 x 480 view at zoom 1 on each call, so no running effect carries over from one
// test to the next.
std::shared_ptr<RecordingCamera> recordingCamera() {
    return std::make_shared<RecordingCamera>(0, 0, 640, 480, 1);
}

// Strength falls in a straight line from 1 to 0 over the duration: 0.25 s into a one-second flash
// it is 1 - 0.25 = 0.75.
TEST_F(FeCameraEffectsTest, DefaultFlashIsWhiteForOneSecondAndDrawsItsStrength) {
    auto camera = recordingCamera();
    camera->flash();
    const auto atStart = camera->drawnNow();
    ASSERT_EQ(atStart.size(), 1u);
    EXPECT_EQ(atStart[0].color, 0xFFFFFFu);
    EXPECT_DOUBLE_EQ(atStart[0].alpha, 1);
    camera->update(0.25);
    const auto quarter = camera->drawnNow();
    ASSERT_EQ(quarter.size(), 1u);
    EXPECT_DOUBLE_EQ(quarter[0].alpha, 0.75);
    // drawnNow takes its own fills off the record again, so this direct drawFX leaves exactly one
    // entry.
    camera->drawFX();
    ASSERT_EQ(camera->fills.size(), 1u);
    EXPECT_EQ(camera->fills[0].color, 0xFFFFFFu);
    EXPECT_TRUE(camera->fills[0].blendAlpha);
    EXPECT_DOUBLE_EQ(camera->fills[0].alpha, 0.75);
    // A second in all: shown a hundredth before its end, gone a hundredth after.
    camera->update(0.74);
    EXPECT_FALSE(camera->drawnNow().empty());
    camera->update(0.02);
    EXPECT_TRUE(camera->drawnNow().empty());
}

struct FlashColourCase {
    // Read as alpha, red, green, blue from the top byte down. The alpha byte is split off into the
    // fill's strength, so drawnColor has a zero top byte.
    uint32_t color;
    uint32_t drawnColor;
    double drawnAlpha; // at full strength
};

class FeCameraFlashColour : public FeCameraEffectsTest,
                            public ::testing::WithParamInterface<FlashColourCase> {};

// No update runs between flash and drawFX, so the time-based strength is still 1 and the drawn
// alpha comes from the colour alone: 0x80 is 128, giving 128 / 255, about 0.502. A zero alpha byte
// draws at full strength, so a plain RGB value works as a colour but cannot ask for an invisible
// flash.
TEST_P(FeCameraFlashColour, AlphaByteScalesTheStrengthAndZeroMeansOpaque) {
    const FlashColourCase& c = GetParam();
    auto camera = recordingCamera();
    camera->flash(c.color);
    camera->drawFX();
    ASSERT_EQ(camera->fills.size(), 1u);
    EXPECT_EQ(camera->fills[0].color, c.drawnColor);
    EXPECT_DOUBLE_EQ(camera->fills[0].alpha, c.drawnAlpha);
}

INSTANTIATE_TEST_SUITE_P(Colours, FeCameraFlashColour,
                         ::testing::Values(FlashColourCase{0x00FF0000u, 0xFF0000u, 1.0},
                                           FlashColourCase{0x80FF0000u, 0xFF0000u, 128 / 255.0},
                                           FlashColourCase{0xFF123456u, 0x123456u, 1.0}));

// The order of the fills is the order of drawing, so the fade must come second to end up on top.
// Both effects run on the same update but keep their own durations: 0.25 s is a quarter of the
// flash and half of the fade.
TEST_F(FeCameraEffectsTest, FadeIsDrawnOverTheFlash) {
    auto camera = recordingCamera();
    camera->flash(0xFFFF0000u);
    camera->fade(0xFF00FF00u, 0.5);
    camera->update(0.25);
    camera->drawFX();
    ASSERT_EQ(camera->fills.size(), 2u);
    EXPECT_EQ(camera->fills[0].color, 0xFF0000u);
    EXPECT_DOUBLE_EQ(camera->fills[0].alpha, 0.75);
    EXPECT_EQ(camera->fills[1].color, 0x00FF00u);
    // A fade-out starts at 0.000001 rather than 0, which already counts as something to draw, and
    // the elapsed share is added to that.
    EXPECT_DOUBLE_EQ(camera->fills[1].alpha, 0.000001 + 0.5);
}

TEST_F(FeCameraEffectsTest, NothingIsDrawnWhileIdleOrAfterTheFlashRanOut) {
    auto camera = recordingCamera();
    camera->drawFX();
    // A 0.1 s flash updated by 0.2 s overshoots: 1 - 0.2 / 0.1 = -1.
    camera->flash(0xFFFFFFFFu, 0.1);
    camera->update(0.2);
    camera->drawFX();
    EXPECT_TRUE(camera->fills.empty());
    EXPECT_LT(camera->_fxFlashAlpha, 0); // not clamped; below 0 counts as no flash
}

// Starting an effect while the same one runs: flash and fade wait unless forced, a shake replaces
// unless told not to.
enum class Effect { Flash, Fade, Shake };

struct ForceCase {
    const char* name;
    Effect effect;
    std::optional<bool> force; // none: the default
    bool replaced;
};

class FeCameraForce : public FeCameraEffectsTest, public ::testing::WithParamInterface<ForceCase> {};

// The first effect runs for half of its second before the same kind is started again with other
// values, so the values read back tell which call is in charge. Default cases leave the argument
// out instead of passing false, because the default itself is being tested.
TEST_P(FeCameraForce, DecidesWhetherARunningEffectIsReplaced) {
    const ForceCase& c = GetParam();
    auto camera = recordingCamera();
    switch (c.effect) {
    case Effect::Flash:
        camera->flash(0xFFFF0000u, 1.0);
        camera->update(0.5);
        if (c.force.has_value())
            camera->flash(0xFF00FF00u, 2.0, {}, *c.force);
        else
            camera->flash(0xFF00FF00u, 2.0);
        {
            // A kept red flash stands at 1 - 0.5 = 0.5, while a green replacement has seen no
            // update yet and stands at 1.
            const auto drawn = camera->drawnNow();
            ASSERT_EQ(drawn.size(), 1u);
            EXPECT_EQ(drawn[0].color, c.replaced ? 0x00FF00u : 0xFF0000u);
            EXPECT_DOUBLE_EQ(drawn[0].alpha, c.replaced ? 1.0 : 0.5);
        }
        break;
    case Effect::Fade:
        camera->fade(0xFFFF0000u, 1.0);
        camera->update(0.5);
        if (c.force.has_value())
            camera->fade(0xFF00FF00u, 2.0, true, {}, *c.force);
        else
            camera->fade(0xFF00FF00u, 2.0, true);
        {
            // The second fade runs inwards, so its direction gives it away as well. A kept
            // fade-out goes from 0.500001 up to 0.600001 in the next 0.1 s; a replacement lasting
            // 2 s goes from 0.999999 down by 0.1 / 2 to 0.949999.
            const auto drawn = camera->drawnNow();
            ASSERT_EQ(drawn.size(), 1u);
            EXPECT_EQ(drawn[0].color, c.replaced ? 0x00FF00u : 0xFF0000u);
            EXPECT_DOUBLE_EQ(drawn[0].alpha, c.replaced ? 0.999999 : 0.000001 + 0.5);
            // Only the new fade comes in, growing lighter.
            camera->update(0.1);
            const auto later = camera->drawnNow();
            ASSERT_EQ(later.size(), 1u);
            EXPECT_EQ(later[0].alpha < drawn[0].alpha, c.replaced);
        }
        break;
    case Effect::Shake:
        camera->shake(0.1, 1.0);
        camera->update(0.5);
        if (c.force.has_value())
            camera->shake(0.2, 2.0, {}, *c.force, FeAxes::X);
        else
            camera->shake(0.2, 2.0, {});
        // _fxShakeDuration holds the time left, not the time asked for: a kept shake reads 1.0 -
        // 0.5 = 0.5 and a new one its full 2.0.
        EXPECT_DOUBLE_EQ(camera->_fxShakeIntensity, c.replaced ? 0.2 : 0.1);
        EXPECT_DOUBLE_EQ(camera->_fxShakeDuration, c.replaced ? 2.0 : 0.5);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FeCameraForce,
                         ::testing::Values(ForceCase{"FlashDefault", Effect::Flash, std::nullopt, false},
                                           ForceCase{"FlashForced", Effect::Flash, true, true},
                                           ForceCase{"FadeDefault", Effect::Fade, std::nullopt, false},
                                           ForceCase{"FadeForced", Effect::Fade, true, true},
                                           ForceCase{"ShakeDefault", Effect::Shake, std::nullopt, true},
                                           ForceCase{"ShakeNotForced", Effect::Shake, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FadeCase {
    const char* name;
    bool fadeIn;
    double duration;
    double start;
    double end;
};

class FeCameraFade : public FeCameraEffectsTest, public ::testing::WithParamInterface<FadeCase> {};

// Zero and negative durations go through the same path as ordinary ones: they are drawn once at
// the usual start value, then have to reach the end value and call back like the rest.
TEST_P(FeCameraFade, RunsToItsEndValueAndCallsBackOnce) {
    const FadeCase& c = GetParam();
    auto camera = recordingCamera();
    int done = 0;
    camera->fade(0xFF000000u, c.duration, c.fadeIn, [&] { ++done; });
    const auto atStart = camera->drawnNow();
    ASSERT_EQ(atStart.size(), 1u);
    EXPECT_DOUBLE_EQ(atStart[0].alpha, c.start);
    EXPECT_FALSE(camera->_fxFadeCompleted);
    // Eight steps of 0.125 s add up to exactly one second, as 0.125 has an exact binary form. The
    // half-second fade needs four of them, which leaves four more in which a repeated callback
    // would show.
    for (int i = 0; i < 8; ++i)
        camera->update(0.125);
    const auto atEnd = camera->drawnNow(); // nothing is drawn at no strength
    EXPECT_DOUBLE_EQ(atEnd.empty() ? 0.0 : atEnd[0].alpha, c.end);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(camera->_fxFadeCompleted);
    EXPECT_TRUE(static_cast<bool>(camera->_fxFadeComplete)); // kept after it ran
}

INSTANTIATE_TEST_SUITE_P(Fades, FeCameraFade,
                         ::testing::Values(FadeCase{"OutOverOneSecond", false, 1.0, 0.000001, 1.0},
                                           FadeCase{"InOverHalfASecond", true, 0.5, 0.999999, 0.0},
                                           FadeCase{"ZeroDurationOut", false, 0.0, 0.000001, 1.0},
                                           FadeCase{"NegativeDurationIn", true, -1.0, 0.999999, 0.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FeCameraEffectsTest, AFinishedFadeOutKeepsTheViewCoveredUntilTheNextFade) {
    auto camera = recordingCamera();
    camera->fade(0xFF000000u, 0.5);
    camera->update(0.5);
    // Long after completion this update must change nothing: the strength stays at 1 and keeps
    // being drawn.
    camera->update(1.0);
    camera->drawFX();
    ASSERT_EQ(camera->fills.size(), 1u);
    EXPECT_EQ(camera->fills[0].color, 0u);
    EXPECT_DOUBLE_EQ(camera->fills[0].alpha, 1);

    // A finished fade lets the next one start without force.
    camera->fade(0xFF000000u, 0.5, true);
    EXPECT_TRUE(camera->_fxFadeIn);
    camera->update(0.25);
    const auto fadingIn = camera->drawnNow();
    ASSERT_EQ(fadingIn.size(), 1u);
    EXPECT_DOUBLE_EQ(fadingIn[0].alpha, 0.999999 - 0.5);
}

TEST_F(FeCameraEffectsTest, FlashWithZeroDurationEndsOnTheNextUpdateAndCallsBackOnce) {
    auto camera = recordingCamera();
    int done = 0;
    camera->flash(0xFFFFFFFFu, 0, [&] { ++done; });
    // It lasts a millionth of a second: half of that leaves half the strength.
    camera->update(0.0000005);
    const auto drawn = camera->drawnNow();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_NEAR(drawn[0].alpha, 0.5, 1e-6);
    // The first of these updates ends the flash; the other two would reveal a second callback.
    camera->update(1.0 / 60);
    camera->update(1.0 / 60);
    camera->update(1.0 / 60);
    EXPECT_EQ(done, 1);
}

// The callback runs inside update once the old flash no longer counts as running, so the new one
// is accepted without force. It must also survive the rest of that update untouched, which is why
// its strength is still 1 afterwards.
TEST_F(FeCameraEffectsTest, ACallbackMayStartTheSameEffectAgain) {
    auto camera = recordingCamera();
    int flashes = 0;
    // The lambda captures this variable by reference to pass itself on, so the variable has to
    // outlive the camera's last update. The count check ends the chain after one restart.
    std::function<void()> again = [&] {
        ++flashes;
        if (flashes == 1) camera->flash(0xFF00FF00u, 0.5, again);
    };
    camera->flash(0xFFFF0000u, 0.5, again);
    camera->update(0.5);
    EXPECT_EQ(flashes, 1);
    const auto drawn = camera->drawnNow();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].color, 0x00FF00u);
    EXPECT_DOUBLE_EQ(drawn[0].alpha, 1);
    camera->update(0.5);
    camera->update(0.5);
    EXPECT_EQ(flashes, 2);
}

// All three callbacks share one counter, so the final count of 1 proves that the stopped shake and
// flash stayed silent and the fade alone reported.
TEST_F(FeCameraEffectsTest, StopFxEndsEverythingWithoutCallbacksButLeavesTheFadeRunning) {
    auto camera = recordingCamera();
    const double restX = camera->flashSprite->x;
    int done = 0;
    camera->shake(0.5, 1.0, [&] { ++done; });
    camera->flash(0xFFFFFFFFu, 1.0, [&] { ++done; });
    camera->fade(0xFF000000u, 1.0, false, [&] { ++done; });
    camera->update(0.5);
    // Without a real offset at this point, the return to restX after stopFX would prove nothing.
    ASSERT_NE(camera->flashSprite->x, restX);
    camera->stopFX();
    EXPECT_DOUBLE_EQ(camera->flashSprite->x, restX);
    EXPECT_DOUBLE_EQ(camera->_fxShakeDuration, 0);
    EXPECT_DOUBLE_EQ(camera->_fxFlashAlpha, 0);
    EXPECT_DOUBLE_EQ(camera->_fxFadeAlpha, 0);
    EXPECT_FALSE(camera->_fxFadeCompleted);
    camera->drawFX();
    EXPECT_TRUE(camera->fills.empty());

    // The fade-out grows again from 0; only it still has a callback to come.
    camera->update(0.25);
    const auto regrown = camera->drawnNow();
    ASSERT_EQ(regrown.size(), 1u);
    // stopFX puts the strength at exactly 0, not at the 0.000001 of a fresh fade-out, so a quarter
    // of a second gives 0.25 with nothing added.
    EXPECT_DOUBLE_EQ(regrown[0].alpha, 0.25);
    camera->update(1.0);
    EXPECT_EQ(done, 1);
    EXPECT_DOUBLE_EQ(camera->flashSprite->x, restX);
}

// Offsets are checked against the resting place on every frame of the shake.
struct ShakeCase {
    const char* name;
    double intensity;
    double duration;
    int width, height;
    double zoom;
    // Written to the scale mode, as window pixels per game pixel on each axis.
    double stageX, stageY;
    std::optional<FeAxes> axes;
};

class FeCameraShake : public FeCameraEffectsTest, public ::testing::WithParamInterface<ShakeCase> {};

TEST_P(FeCameraShake, StaysWithinItsBoundsAndEndsAtRestWithOneCallback) {
    const ShakeCase& c = GetParam();
    // The scale has to be in place before the camera is created and shaken, since the fixture
    // leaves it null and the offsets would then be unscaled.
    FeG::scaleMode = std::make_shared<BaseScaleMode>();
    FeG::scaleMode->scale->set(c.stageX, c.stageY);
    {
        auto camera = FeCamera::create(0, 0, c.width, c.height, c.zoom);
        const double restX = camera->flashSprite->x;
        const double restY = camera->flashSprite->y;
        // The intensity is a share of the view's size, widened by zoom and window scale. In the
        // last case that is 0.05 x 640 x 2 x 1.5 = 96 across and 0.05 x 480 x 2 x 0.5 = 24 down.
        const double boundX = c.intensity * c.width * c.zoom * c.stageX;
        const double boundY = c.intensity * c.height * c.zoom * c.stageY;
        const FeAxes axes = c.axes.value_or(FeAxes::XY);
        int done = 0;
        camera->shake(
            c.intensity, c.duration, [&] { ++done; }, true, c.axes);
        EXPECT_EQ(camera->_fxShakeAxes, axes);

        bool movedX = false, movedY = false;
        int frames = 0;
        // A 0.5 s shake takes 30 frames at 60 a second. One more is allowed because repeated
        // subtraction of 1/60 can leave a tiny remainder, and the limit keeps a shake that never
        // ends from hanging the test.
        const int maxFrames = static_cast<int>(std::ceil(c.duration * 60)) + 1;
        while (done == 0 && frames < maxFrames) {
            camera->update(1.0 / 60);
            ++frames;
            const double dx = camera->flashSprite->x - restX;
            const double dy = camera->flashSprite->y - restY;
            EXPECT_LE(std::abs(dx), boundX + 1e-9);
            EXPECT_LE(std::abs(dy), boundY + 1e-9);
            movedX = movedX || dx != 0;
            movedY = movedY || dy != 0;
        }
        EXPECT_EQ(done, 1);
        // One non-zero offset sets the flag for good, so an axis that was left out has to stay
        // exactly at rest through the whole shake.
        EXPECT_EQ(movedX, axes != FeAxes::Y);
        EXPECT_EQ(movedY, axes != FeAxes::X);
        EXPECT_DOUBLE_EQ(camera->flashSprite->x, restX);
        EXPECT_DOUBLE_EQ(camera->flashSprite->y, restY);
        camera->update(1.0 / 60);
        EXPECT_EQ(done, 1);
    }
    // The checks above are all of the EXPECT kind, so a failed one still gets here and the scale
    // is cleared.
    FeG::scaleMode = nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FeCameraShake,
    ::testing::Values(ShakeCase{"GoalShake", 0.02, 0.2, 1920, 1080, 1, 1, 1, std::nullopt},
                      ShakeCase{"TackleShake", 0.005, 0.1, 1920, 1080, 1, 1, 1, std::nullopt},
                      ShakeCase{"OnlyX", 0.05, 0.5, 640, 480, 1, 1, 1, FeAxes::X},
                      ShakeCase{"OnlyY", 0.05, 0.5, 640, 480, 1, 1, 1, FeAxes::Y},
                      ShakeCase{"ZoomAndWindowScaleWiden", 0.05, 0.3, 640, 480, 2, 1.5, 0.5, FeAxes::XY}),
    [](const auto& info) { return std::string(info.param.name); });

// Differs from flash and fade, where a duration of zero still finishes and calls back. Code that
// waits for a shake's callback must therefore pass a positive duration.
TEST_F(FeCameraEffectsTest, AShakeOfNoDurationNeverRunsNorCallsBack) {
    auto camera = recordingCamera();
    const double restX = camera->flashSprite->x;
    int done = 0;
    camera->shake(0.5, 0, [&] { ++done; });
    camera->update(1.0 / 60);
    camera->shake(0.5, -1, [&] { ++done; });
    camera->update(1.0 / 60);
    EXPECT_EQ(done, 0);
    EXPECT_DOUBLE_EQ(camera->flashSprite->x, restX);
}

// No update is needed before reading: a fresh fade-out is already above zero, so both cameras give
// two fills at once, flash first. A fade without arguments is black.
TEST_F(FeCameraEffectsTest, TheFrontEndStartsEffectsOnEveryCamera) {
    auto first = recordingCamera();
    auto second = recordingCamera();
    FeG::cameras->add(first);
    FeG::cameras->add(second);
    FeG::cameras->flash(0xFFFF0000u);
    FeG::cameras->fade();
    FeG::cameras->shake(0.1, 1.0);
    for (const auto& camera : {first, second}) {
        const auto drawn = camera->drawnNow();
        ASSERT_EQ(drawn.size(), 2u);
        EXPECT_EQ(drawn[0].color, 0xFF0000u);
        EXPECT_FALSE(camera->_fxFadeCompleted);
        EXPECT_EQ(drawn[1].color, 0x000000u);
        EXPECT_DOUBLE_EQ(camera->_fxShakeDuration, 1.0);
    }
}

// The effects on a real frame: the flash and fade are filled over the background.
class FeCameraEffectsFrame : public ::testing::Test {
protected:
    // The state must have started before FeG::camera can be given its blue background, hence the
    // step first. That colour shows from the next step on.
    void SetUp() override {
        harness = qvtest::EngineHarness::bootEngine([] { return std::make_shared<FeState>(); });
        harness->step();
        FeG::camera->bgColor = 0xFF0000FFu;
    }
    void TearDown() override { harness.reset(); }
    // Compares the blue, green and red bytes one at a time and allows each to be off by 8, which
    // absorbs rounding in blending. The alpha byte is ignored.
    static bool near(uint32_t pixel, uint32_t want) {
        for (int shift = 0; shift < 24; shift += 8) {
            int a = static_cast<int>((pixel >> shift) & 0xFFu);
            int b = static_cast<int>((want >> shift) & 0xFFu);
            if (std::abs(a - b) > 8) return false;
        }
        return true;
    }
    std::unique_ptr<qvtest::EngineHarness> harness;
};

TEST_F(FeCameraEffectsFrame, FlashCoversTheViewAndFadesBackToTheBackground) {
    harness->step();
    EXPECT_TRUE(near(harness->pixel(20, 20), 0x0000FFu)) << std::hex << harness->pixel(20, 20);
    FeG::camera->flash(0xFFFF0000u, 0.5);
    // Red is then 255 x 29/30 = 246.5 and the blue showing through 255 / 30 = 8.5, close to 0xF7
    // and 0x08.
    harness->step();
    // One update of 1/60 s leaves 29/30 of the strength.
    EXPECT_TRUE(near(harness->pixel(20, 20), 0xF70008u)) << std::hex << harness->pixel(20, 20);
    // Forty more steps are about 0.67 s, well past the 0.5 s of the flash.
    harness->step(40);
    EXPECT_TRUE(near(harness->pixel(20, 20), 0x0000FFu)) << std::hex << harness->pixel(20, 20);
}

TEST_F(FeCameraEffectsFrame, AFadeOutStaysOnTheScreen) {
    FeG::camera->fade(0xFF00FF00u, 0.1);
    // The fade needs about 6 of these 20 steps; the others show that the colour stays after
    // completion.
    harness->step(20);
    EXPECT_TRUE(FeG::camera->_fxFadeCompleted);
    EXPECT_TRUE(near(harness->pixel(300, 200), 0x00FF00u)) << std::hex << harness->pixel(300, 200);
}

} // namespace
