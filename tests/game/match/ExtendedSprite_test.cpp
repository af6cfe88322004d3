#include "game/match/ExtendedSprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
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

// A silhouette made with the picture off the frame is taken in place of a copy filled on the frame,
// while neither has changed since and in the sprite's own colour; taken or made, its pixels are the same,
// and one given back by a sprite that goes serves the next, unless it was drawn on.
struct MadeAheadCase {
    const char* name;
    std::uint32_t keptColour;
    std::function<void(platform::BitmapData& picture, platform::BitmapData& kept)> meanwhile;
    bool taken;
};

class ExtendedSpriteMadeAhead : public ExtendedSpriteTest,
                                public ::testing::WithParamInterface<MadeAheadCase> {};

TEST_P(ExtendedSpriteMadeAhead, TakesTheSilhouetteKeptWithThePictureOnlyWhileItIsItsOwn) {
    const auto& c = GetParam();
    const std::uint32_t fill = 0x0000FF00u;
    auto shared = picture();
    auto kept = shared->silhouette(c.keptColour);
    shared->keepSilhouette(c.keptColour, kept);
    if (c.meanwhile) c.meanwhile(*shared, *kept);
    auto sprite = std::make_shared<game::ExtendedSprite>(0, 0, fill);
    sprite->loadGraphic(shared);
    ASSERT_EQ(sprite->baseBitmap, shared);
    ASSERT_NE(sprite->whiteBitmap, nullptr);
    EXPECT_EQ(sprite->whiteBitmap == kept, c.taken);
    auto filled = shared->clone();
    sprite->fillWithColour(filled, fill);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(sprite->whiteBitmap->getPixel32(x, y), filled->getPixel32(x, y)) << x << "," << y;

    // Given back as it goes, to the next sprite of the picture in that colour.
    auto made = sprite->whiteBitmap;
    sprite->giveBackSilhouette();
    auto next = std::make_shared<game::ExtendedSprite>(0, 0, fill);
    next->loadGraphic(shared);
    EXPECT_EQ(next->whiteBitmap, made);
    // Drawn on, it is no silhouette of the picture any more.
    next->whiteBitmap->setPixel32(0, 0, 0xFF123456u);
    next->giveBackSilhouette();
    auto third = std::make_shared<game::ExtendedSprite>(0, 0, fill);
    third->loadGraphic(shared);
    EXPECT_NE(third->whiteBitmap, made);
    EXPECT_EQ(third->whiteBitmap->getPixel32(0, 0), 0xFF00FF00u);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExtendedSpriteMadeAhead,
                         ::testing::Values(MadeAheadCase{"Untouched", 0x0000FF00u, nullptr, true},
                                           MadeAheadCase{"TheColoursAlphaAside", 0xFF00FF00u, nullptr, true},
                                           MadeAheadCase{"InAnotherColour", 0x00FF0000u, nullptr, false},
                                           MadeAheadCase{"ThePictureChangedSince", 0x0000FF00u,
                                                         [](platform::BitmapData& p, platform::BitmapData&) {
                                                             p.setPixel32(0, 2, 0xFF0000FFu);
                                                         },
                                                         false},
                                           MadeAheadCase{
                                               "TheSilhouetteChangedSince", 0x0000FF00u,
                                               [](platform::BitmapData&, platform::BitmapData& kept) {
                                                   kept.setPixel32(0, 0, 0xFF0000FFu);
                                               },
                                               false}),
                         [](const auto& info) { return std::string(info.param.name); });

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

// Every sprite reads its silhouette as soon as its picture has come, whatever its kind: of the picture's
// size, in the fill colour, with the picture's alpha in every pixel. A picture after another brings its
// own. The silhouette read then is the one a flash shows.
struct LoadCase {
    const char* name;
    std::function<void(game::ExtendedSprite&)> load;
    int width;
    int height;
    // Pixels of the silhouette with any alpha at all.
    int shown;
};

class ExtendedSpriteLoads : public ExtendedSpriteTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(ExtendedSpriteLoads, GiveTheSilhouetteOfThePictureAtOnce) {
    const LoadCase& c = GetParam();
    auto sprite = std::make_shared<game::ExtendedSprite>(0, 0, 0x00FF0000u);
    c.load(*sprite);
    const std::shared_ptr<platform::BitmapData> white = sprite->whiteBitmap;
    ASSERT_NE(white, nullptr);
    ASSERT_EQ(sprite->baseBitmap, sprite->graphic->bitmap);
    const platform::BitmapData& base = *sprite->baseBitmap;
    EXPECT_NE(white.get(), &base);
    ASSERT_EQ(white->width, c.width);
    ASSERT_EQ(white->height, c.height);
    ASSERT_EQ(base.width, c.width);
    ASSERT_EQ(base.height, c.height);
    int shown = 0;
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            const uint32_t alpha = base.getPixel32(x, y) & 0xFF000000u;
            ASSERT_EQ(white->getPixel32(x, y), alpha | 0xFF0000u) << x << "," << y;
            shown += alpha != 0 ? 1 : 0;
        }
    }
    EXPECT_EQ(shown, c.shown);
    sprite->flash();
    EXPECT_EQ(sprite->whiteBitmap, white);
    EXPECT_EQ(sprite->graphic->bitmap, white);
    feather::FeTimer::globalManager->update(0.2);
    EXPECT_EQ(sprite->graphic->bitmap, sprite->baseBitmap);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, ExtendedSpriteLoads,
    ::testing::Values(
        LoadCase{"Asset",
                 [](game::ExtendedSprite& s) { s.loadGraphic(std::string("assets/images/ball.png")); }, 40,
                 40, 1264},
        LoadCase{"Made", [](game::ExtendedSprite& s) { s.makeGraphic(6, 5, 0x80123456u); }, 6, 5, 30},
        LoadCase{"Clear", [](game::ExtendedSprite& s) { s.makeGraphic(3, 2, 0x00FFFFFFu); }, 3, 2, 0},
        LoadCase{"GivenBitmap", [](game::ExtendedSprite& s) { s.loadGraphic(picture(), false, 0, 0, true); },
                 4, 3, 8},
        LoadCase{"MadeAfterAnAsset",
                 [](game::ExtendedSprite& s) {
                     s.loadGraphic(std::string("assets/images/ball.png"));
                     s.makeGraphic(7, 2, 0xFF00FF00u);
                 },
                 7, 2, 14}),
    [](const auto& info) { return std::string(info.param.name); });

// The texture a silhouette is drawn from is made with the picture only by the kinds that flash in play,
// so that one that never flashes (a team selector's bird, an editor's cursor) asks the renderer for no
// second texture. One whose flashes are prepared, either way, builds nothing at its first flash.
struct SilhouetteCase {
    const char* name;
    std::function<std::shared_ptr<game::ExtendedSprite>()> make;
    bool flashesInPlay;
};

class ExtendedSpriteSilhouettes : public ExtendedSpriteTest,
                                  public ::testing::WithParamInterface<SilhouetteCase> {};

TEST_P(ExtendedSpriteSilhouettes, HaveTheirTextureMadeWithThePictureOnlyForSpritesThatFlashInPlay) {
    const SilhouetteCase& c = GetParam();
    auto sprite = c.make();
    ASSERT_TRUE(sprite->graphic && sprite->graphic->bitmap);
    EXPECT_EQ(sprite->baseBitmap, sprite->graphic->bitmap);
    ASSERT_NE(sprite->whiteBitmap, nullptr);
    EXPECT_EQ(sprite->whiteBitmap->hasTexture(), c.flashesInPlay);
    sprite->prepareFlashes(1);
    EXPECT_TRUE(sprite->whiteBitmap->hasTexture());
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
