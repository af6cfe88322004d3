// Sprites drawn through the whole frame on the headless renderer, read back as pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>

#include <unistd.h>

#include "engine/core/base/FeG.h"
#include "engine/core/base/FeStateClass.h"
#include "engine/core/loop/FeGame.h"
#include "engine/core/loop/FeState.h"
#include "engine/graphics/BitmapFrontEnd.h"
#include "engine/graphics/FeGraphic.h"
#include "engine/graphics/animation/FeAnimationController.h"
#include "engine/objects/FeCamera.h"
#include "engine/objects/FeSprite.h"
#include "platform/drawing/BitmapData.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/EngineHarness.h"

namespace {

using namespace feather;

// Left half red, right half blue, top quarter rows green: every turn and flip shows where it went.
std::shared_ptr<platform::BitmapData> marker() {
    auto bmd = std::make_shared<platform::BitmapData>(40, 20, true, 0xFFFF0000u);
    bmd->fillRect(platform::Rectangle(20, 0, 20, 20), 0xFF0000FFu);
    bmd->fillRect(platform::Rectangle(0, 0, 40, 5), 0xFF00FF00u);
    return bmd;
}

class OneSpriteState : public FeState {
public:
    std::shared_ptr<FeSprite> sprite;
    void create() override {
        FeG::camera->bgColor = 0xFF000000u;
        sprite = std::make_shared<FeSprite>(100, 100);
        sprite->set_pixels(marker());
        add(sprite);
    }
};

class SpritePixelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        harness = qvtest::EngineHarness::bootEngine([this] {
            state = std::make_shared<OneSpriteState>();
            return std::static_pointer_cast<FeState>(state);
        });
        harness->step(2);
    }
    void TearDown() override { harness.reset(); }
    uint32_t at(int x, int y) { return harness->pixel(x, y) & 0xFFFFFFu; }
    std::unique_ptr<qvtest::EngineHarness> harness;
    std::shared_ptr<OneSpriteState> state;
};

TEST_F(SpritePixelsTest, PlainSpriteLandsAtItsPosition) {
    EXPECT_EQ(at(105, 110), 0xFF0000u);
    EXPECT_EQ(at(135, 110), 0x0000FFu);
    EXPECT_EQ(at(110, 101), 0x00FF00u);
    EXPECT_EQ(at(98, 110), 0x000000u);
    EXPECT_EQ(at(141, 110), 0x000000u);
}

TEST_F(SpritePixelsTest, FlipsMirrorAboutTheFrame) {
    state->sprite->set_flipX(true);
    state->sprite->set_flipY(true);
    harness->step();
    EXPECT_EQ(at(105, 110), 0x0000FFu);
    EXPECT_EQ(at(135, 110), 0xFF0000u);
    EXPECT_EQ(at(110, 118), 0x00FF00u);
    EXPECT_EQ(at(110, 101), 0x0000FFu);
}

// Turned 90 degrees clockwise about its centre (120, 110): the 40 x 20 picture stands 20 x 40 from
// (110, 90); its left (red) half goes up, its green top edge to the right.
TEST_F(SpritePixelsTest, RotationTurnsClockwiseAboutTheOrigin) {
    state->sprite->set_angle(90);
    harness->step();
    EXPECT_EQ(at(115, 95), 0xFF0000u);
    EXPECT_EQ(at(115, 125), 0x0000FFu);
    EXPECT_EQ(at(128, 100), 0x00FF00u);
    EXPECT_EQ(at(105, 110), 0x000000u);
    EXPECT_EQ(at(135, 110), 0x000000u);
}

TEST_F(SpritePixelsTest, ScaleGrowsAboutTheOriginAndTintMultiplies) {
    state->sprite->scale->set(2, 2);
    state->sprite->set_color(0x808080);
    harness->step();
    // Scaled about (120, 110): now from (80, 90) to (160, 130).
    uint32_t left = at(85, 120), right = at(155, 120);
    EXPECT_NEAR(static_cast<int>((left >> 16) & 0xFF), 128, 2);
    EXPECT_EQ(left & 0xFFFFu, 0u);
    EXPECT_NEAR(static_cast<int>(right & 0xFF), 128, 2);
    EXPECT_EQ(at(78, 120), 0u);
}

// A state switch clears the cache while the old state's sprites still hold their graphics; they must
// be left with inert graphics, and drawing of the new state goes on.
TEST_F(SpritePixelsTest, StateSwitchLeavesOldSpritesWithInertGraphics) {
    auto held = state->sprite;
    auto graphic = held->graphic;
    FeG::switchState(std::make_shared<FeState>());
    harness->step(2);
    EXPECT_TRUE(graphic->isDestroyed());
    EXPECT_FALSE(held->exists);
    held->draw();
    EXPECT_EQ(at(105, 110), 0x000000u);
}

// Several hundred animated, turned, tinted sprites; the frame is compared with a reference picture.
class CrowdState : public FeState {
public:
    void create() override {
        FeG::camera->bgColor = 0xFF202830u;
        auto sheet = std::make_shared<platform::BitmapData>(64, 16, true, 0);
        const uint32_t colours[] = {0xFFFFFFFFu, 0xFFFFC132u, 0xFFF5274Eu, 0xFF04CDFBu};
        for (int i = 0; i < 4; ++i)
            sheet->fillRect(platform::Rectangle(i * 16 + 2, 2 + i, 12, 12 - 2 * i), colours[i]);
        std::mt19937 random(7);
        for (int i = 0; i < 400; ++i) {
            auto s = std::make_shared<FeSprite>(random() % 620, random() % 340);
            s->loadGraphic(sheet, true, 16, 16);
            s->animation->add("spin", std::vector<int32_t>{0, 1, 2, 3}, 10 + static_cast<int>(random() % 10));
            s->animation->play("spin", true, false, static_cast<int32_t>(random() % 4));
            s->set_angle(random() % 360);
            s->angularVelocity = 30.0 + random() % 90;
            s->scale->set(0.75 + (random() % 100) / 100.0, 0.75 + (random() % 100) / 100.0);
            s->set_color(0xFF000000u | (0x40 + random() % 0xC0) << 16 | (0x40 + random() % 0xC0) << 8 |
                         (0x40 + random() % 0xC0));
            s->set_alpha(0.6 + (random() % 40) / 100.0);
            add(s);
        }
    }
};

std::filesystem::path referencePath() {
    return std::filesystem::path(QV_SOURCE_DIR) / "tests" / "engine" / "objects" / "data" /
           "sprite_scene.png";
}

TEST(SpriteSceneTest, CrowdMatchesTheReferencePicture) {
    auto harness = qvtest::EngineHarness::bootEngine(feStateClassOf<CrowdState>());
    harness->step(30);
    auto frame = harness->frame();
    ASSERT_NE(frame, nullptr);
    // Outside the checked-in reference's tree: a fresh directory of this run.
    auto dir = std::filesystem::temp_directory_path() / ("qv_scene_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(harness->savePng((dir / "scene.png").string()));
    if (std::getenv("QV_WRITE_REFERENCE") != nullptr) frame->savePNG(referencePath().string());
    auto reference = platform::BitmapData::load(referencePath().string());
    ASSERT_NE(reference, nullptr) << "no reference at " << referencePath();
    ASSERT_EQ(reference->width, frame->width);
    ASSERT_EQ(reference->height, frame->height);
    int64_t off = 0;
    for (int y = 0; y < frame->height; ++y)
        for (int x = 0; x < frame->width; ++x) {
            uint32_t a = frame->getPixel32(x, y), b = reference->getPixel32(x, y);
            for (int shift = 0; shift < 24; shift += 8)
                if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) >
                    8) {
                    ++off;
                    break;
                }
        }
    // Rasteriser rounding may move a few edge pixels; a broken draw moves thousands.
    EXPECT_LT(off, frame->width * frame->height / 200);
    std::filesystem::remove_all(dir);
}

} // namespace

namespace {

// Moving, turning, animated, tinted sprites of two graphics: the steady frame allocates nothing.
class MovingState : public FeState {
public:
    void create() override {
        auto sheet = std::make_shared<platform::BitmapData>(32, 8, true, 0xFFFFFFFFu);
        auto other = std::make_shared<platform::BitmapData>(8, 8, true, 0xFF00FF00u);
        for (int i = 0; i < 300; ++i) {
            auto s = std::make_shared<FeSprite>((i * 37) % 600, (i * 53) % 340);
            if (i % 2 == 0) {
                s->loadGraphic(sheet, true, 8, 8);
                s->animation->add("spin", std::vector<int32_t>{0, 1, 2, 3}, 12);
                s->animation->play("spin");
            } else {
                s->loadGraphic(other);
            }
            s->velocity->set((i % 7) - 3, (i % 5) - 2);
            s->angularVelocity = 45;
            s->set_color(0x80C0FF);
            add(s);
        }
    }
};

TEST(SpriteSteadyFrame, AllocatesNothing) {
    auto harness = qvtest::EngineHarness::bootEngine([] { return std::make_shared<MovingState>(); });
    harness->step(5);
    long allocations = 0;
    {
        qvtest::AllocationCounter counter;
        harness->step(30);
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0);
}

} // namespace

namespace {

// Three sprites of three pictures drawn from the start, and a fourth picture kept hidden, as a match keeps
// its ball's spawn marker until the first goal.
class LaterShownState : public FeState {
public:
    std::shared_ptr<FeSprite> hiddenAtFirst;
    std::shared_ptr<FeSprite> shownAtFirst;

    void create() override {
        const uint32_t colours[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u};
        for (int i = 0; i < 4; ++i) {
            auto s = std::make_shared<FeSprite>(10 + 30 * i, 10);
            s->makeGraphic(16, 16, colours[i]);
            add(s);
            if (i == 1) hiddenAtFirst = s;
            if (i == 3) shownAtFirst = s;
        }
        hiddenAtFirst->visible = false;
    }
};

// A picture first shown in the middle of play (its sheet made with the picture, not on the first draw)
// draws without allocating; the frame keeps as many batches as before.
TEST(SpriteSteadyFrame, APictureShownForTheFirstTimeDrawsWithoutAllocating) {
    std::shared_ptr<LaterShownState> state;
    auto harness = qvtest::EngineHarness::bootEngine([&state] {
        state = std::make_shared<LaterShownState>();
        return state;
    });
    harness->step(5);
    state->hiddenAtFirst->visible = true;
    state->shownAtFirst->visible = false;
    long allocations = 0;
    {
        qvtest::AllocationCounter counter;
        harness->step(2);
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0);
}

} // namespace
