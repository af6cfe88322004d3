#include "game/match/ExtendedSprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "engine/core/base/FeG.h"
#include "engine/graphics/BitmapFrontEnd.h"
#include "engine/graphics/FeGraphic.h"
#include "engine/tweens/FeTimer.h"
#include "engine/tweens/FeTimerManager.h"
#include "game/match/Item.h"
#include "platform/drawing/BitmapData.h"
#include "platform/files/Assets.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/MatchHarness.h"

namespace {

// Opaque red on the left half, half-transparent green on the right, nothing in the bottom row.
std::shared_ptr<platform::BitmapData> picture() {
    auto p = std::make_shared<platform::BitmapData>(4, 3, true, 0);
    for (int y = 0; y < 2; ++y) {
        p->setPixel32(0, y, 0xFFFF0000u);
        p->setPixel32(1, y, 0xFFFF0000u);
        p->setPixel32(2, y, 0x8000FF00u);
        p->setPixel32(3, y, 0x8000FF00u);
    }
    return p;
}

class ExtendedSpriteTest : public ::testing::Test {
protected:
    qvtest::MatchHarness h;
};

TEST_F(ExtendedSpriteTest, TheSilhouetteTakesTheFillColourAndKeepsEveryAlpha) {
    auto sprite = std::make_shared<game::ExtendedSprite>(0, 0, 0x00FF0000u);
    sprite->flashesInPlay = true;
    sprite->loadGraphic(picture(), false, 0, 0, true);
    ASSERT_TRUE(sprite->whiteBitmap && sprite->baseBitmap);
    EXPECT_EQ(sprite->baseBitmap, sprite->graphic->bitmap);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            const uint32_t base = sprite->baseBitmap->getPixel32(x, y);
            const uint32_t white = sprite->whiteBitmap->getPixel32(x, y);
            EXPECT_EQ(white >> 24, base >> 24) << x << "," << y;
            if ((base >> 24) != 0) {
                EXPECT_EQ(white & 0xFFFFFF, 0xFF0000u) << x << "," << y;
            }
        }
    }
}

TEST_F(ExtendedSpriteTest, AFlashShowsTheSilhouetteAtFullAlphaForItsTime) {
    auto sprite = std::make_shared<game::ExtendedSprite>();
    sprite->loadGraphic(picture(), false, 0, 0, true);
    sprite->set_alpha(0.5);
    sprite->flash();
    EXPECT_EQ(sprite->graphic->bitmap, sprite->whiteBitmap);
    EXPECT_DOUBLE_EQ(sprite->alpha, 1);
    feather::FeTimer::globalManager->update(0.09);
    EXPECT_EQ(sprite->graphic->bitmap, sprite->whiteBitmap);
    feather::FeTimer::globalManager->update(0.02);
    EXPECT_EQ(sprite->graphic->bitmap, sprite->baseBitmap);
    EXPECT_DOUBLE_EQ(sprite->alpha, 0.5);
}

TEST_F(ExtendedSpriteTest, ASecondFlashDuringTheFirstEndsFullyOpaque) {
    auto sprite = std::make_shared<game::ExtendedSprite>();
    sprite->loadGraphic(picture(), false, 0, 0, true);
    sprite->set_alpha(0.5);
    sprite->flash(0.1);
    feather::FeTimer::globalManager->update(0.05);
    sprite->flash(0.1);
    feather::FeTimer::globalManager->update(0.06);
    EXPECT_DOUBLE_EQ(sprite->alpha, 0.5);
    feather::FeTimer::globalManager->update(0.05);
    EXPECT_DOUBLE_EQ(sprite->alpha, 1);
    EXPECT_EQ(sprite->graphic->bitmap, sprite->baseBitmap);
}

TEST_F(ExtendedSpriteTest, SpritesSharingAPictureFlashTogether) {
    auto a = std::make_shared<game::ExtendedSprite>();
    auto b = std::make_shared<game::ExtendedSprite>();
    a->makeGraphic(8, 8, 0xFF123456u);
    b->makeGraphic(8, 8, 0xFF123456u);
    ASSERT_EQ(a->graphic, b->graphic);
    a->flash();
    EXPECT_EQ(b->graphic->bitmap, a->whiteBitmap);
}

// A flash swaps the silhouette into the picture every sprite of the asset shares; a unique copy of the
// asset asked for meanwhile (a bird entering) is still the asset's own picture.
TEST_F(ExtendedSpriteTest, AUniqueCopyAskedForDuringAFlashIsTheAssetsOwnPicture) {
    const std::string id = "assets/images/ball.png";
    auto sprite = std::make_shared<game::ExtendedSprite>();
    sprite->flashesInPlay = true;
    sprite->loadGraphic(id);
    ASSERT_TRUE(sprite->graphic && sprite->whiteBitmap);
    sprite->flash();
    ASSERT_EQ(sprite->graphic->bitmap, sprite->whiteBitmap);
    auto copy = feather::FeG::bitmap->add(id, true);
    auto file = platform::Assets::getBitmapData(id, false);
    ASSERT_TRUE(copy && copy->bitmap && file);
    ASSERT_EQ(copy->bitmap->width, file->width);
    ASSERT_EQ(copy->bitmap->height, file->height);
    const std::size_t n = static_cast<std::size_t>(file->width) * static_cast<std::size_t>(file->height);
    EXPECT_TRUE(std::equal(file->pixels(), file->pixels() + n, copy->bitmap->pixels()));
    // The flash goes on for the sprites that share the picture.
    EXPECT_EQ(sprite->graphic->bitmap, sprite->whiteBitmap);
}

// Only the kinds that flash in play make a second picture, and its texture, with their own: one that
// never flashes (a team selector's bird, an editor's cursor) holds none. One that does, its flashes
// prepared, makes neither the silhouette nor its texture nor a timer at its first flash.
struct SilhouetteCase {
    const char* name;
    std::function<std::shared_ptr<game::ExtendedSprite>()> make;
    bool flashesInPlay;
};

class ExtendedSpriteSilhouettes : public ExtendedSpriteTest,
                                  public ::testing::WithParamInterface<SilhouetteCase> {};

TEST_P(ExtendedSpriteSilhouettes, AreMadeWithThePictureOnlyForSpritesThatFlashInPlay) {
    const SilhouetteCase& c = GetParam();
    auto sprite = c.make();
    ASSERT_TRUE(sprite->graphic && sprite->graphic->bitmap);
    EXPECT_EQ(sprite->baseBitmap, sprite->graphic->bitmap);
    if (!c.flashesInPlay) {
        EXPECT_EQ(sprite->whiteBitmap, nullptr);
        return;
    }
    ASSERT_NE(sprite->whiteBitmap, nullptr);
    EXPECT_TRUE(sprite->whiteBitmap->hasTexture());
    sprite->prepareFlashes(1);
    // The timers' manager is given room for a running timer by another's, as in play it has.
    auto other = std::make_shared<game::ExtendedSprite>();
    other->makeGraphic(4, 4);
    other->flash();
    feather::FeTimer::globalManager->update(0.2);
    long allocations = 0;
    {
        qvtest::AllocationCounter counter;
        sprite->flash();
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(sprite->graphic->bitmap, sprite->whiteBitmap);
    feather::FeTimer::globalManager->update(0.2);
    EXPECT_EQ(sprite->graphic->bitmap, sprite->baseBitmap);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ExtendedSpriteSilhouettes,
    ::testing::Values(SilhouetteCase{"NeverFlashing",
                                     [] {
                                         auto s = std::make_shared<game::ExtendedSprite>();
                                         s->loadGraphic(std::string("assets/images/ball.png"));
                                         return s;
                                     },
                                     false},
                      SilhouetteCase{"FlashingInPlay",
                                     [] {
                                         auto s = std::make_shared<game::ExtendedSprite>();
                                         s->flashesInPlay = true;
                                         s->loadGraphic(std::string("assets/images/ball.png"));
                                         return s;
                                     },
                                     true},
                      SilhouetteCase{"Ball",
                                     []() -> std::shared_ptr<game::ExtendedSprite> {
                                         return std::make_shared<game::Item>(0, 0);
                                     },
                                     true}),
    [](const auto& info) { return std::string(info.param.name); });

// A sprite that never flashes in play still flashes when told: its first flash makes the silhouette.
TEST_F(ExtendedSpriteTest, ASpriteMadeNotToFlashStillFlashesWhenTold) {
    auto sprite = std::make_shared<game::ExtendedSprite>(0, 0, 0x00FF0000u);
    sprite->loadGraphic(picture(), false, 0, 0, true);
    ASSERT_EQ(sprite->whiteBitmap, nullptr);
    sprite->flash();
    ASSERT_NE(sprite->whiteBitmap, nullptr);
    EXPECT_EQ(sprite->graphic->bitmap, sprite->whiteBitmap);
    EXPECT_EQ(sprite->whiteBitmap->getPixel32(0, 0), 0xFFFF0000u);
    feather::FeTimer::globalManager->update(0.2);
    EXPECT_EQ(sprite->graphic->bitmap, sprite->baseBitmap);
}

// The flash's timer must not keep its sprite alive, nor touch it once it is gone (the address sanitizer
// reports any touch of the freed sprite).
TEST_F(ExtendedSpriteTest, AFlashThatOutlivesItsSpriteDoesNothing) {
    auto sprite = std::make_shared<game::ExtendedSprite>();
    sprite->makeGraphic(4, 4);
    sprite->flash();
    std::weak_ptr<game::ExtendedSprite> gone = sprite;
    sprite->destroy();
    sprite.reset();
    EXPECT_TRUE(gone.expired());
    feather::FeTimer::globalManager->update(0.2);
    EXPECT_TRUE(gone.expired());
}

} // namespace

// A flash's timer and the silhouette's tile sheet are made by the first flash and kept for the next ones.
TEST_F(ExtendedSpriteTest, FlashesAfterTheFirstAllocateNothing) {
    auto sprite = std::make_shared<game::ExtendedSprite>();
    sprite->loadGraphic(picture(), false, 0, 0, true);
    sprite->flash();
    feather::FeTimer::globalManager->update(0.2);
    long allocations = 0;
    {
        qvtest::AllocationCounter counter;
        for (int i = 0; i < 3; ++i) {
            sprite->flash();
            feather::FeTimer::globalManager->update(0.2);
        }
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(sprite->graphic->bitmap, sprite->baseBitmap);
}
