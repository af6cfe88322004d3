#include "game/match/ExtendedSprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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

// A class with a fill of its own, which paints every pixel one colour of its choosing, keeping the alpha,
// and notes each bitmap it was given and whether that held the picture's pixels then.
class SpriteFillingItsOwnWay : public game::ExtendedSprite {
public:
    using ExtendedSprite::ExtendedSprite;
    static constexpr std::uint32_t PAINT = 0x123456u;
    struct Call {
        std::shared_ptr<platform::BitmapData> bitmap;
        std::uint32_t colour;
        bool heldThePicture;
    };
    std::vector<Call> calls;
    void fillWithColour(const std::shared_ptr<platform::BitmapData>& bitmap, std::uint32_t colour) override {
        const auto& shown = graphic->bitmap;
        bool same = bitmap != shown && bitmap->width == shown->width && bitmap->height == shown->height;
        for (int y = 0; same && y < bitmap->height; ++y)
            for (int x = 0; same && x < bitmap->width; ++x)
                same = bitmap->getPixel32(x, y) == shown->getPixel32(x, y);
        calls.push_back({bitmap, colour, same});
        for (int y = 0; y < bitmap->height; ++y)
            for (int x = 0; x < bitmap->width; ++x)
                bitmap->setPixel32(x, y, (bitmap->getPixel32(x, y) & 0xFF000000u) | PAINT);
    }
};

class SpriteFillingAsItsBase : public game::ExtendedSprite {
public:
    using ExtendedSprite::ExtendedSprite;
};

// A silhouette kept with a picture was filled as ExtendedSprite fills: a class with a fill of its own has
// that fill called on a copy of the picture all the same, and gives back nothing for the next sprite; a
// class that inherits the fill shows the same pixels as ExtendedSprite's own sprites.
enum class Shows { TheKeptSilhouette, ItsOwnFill, TheInheritedFill };

struct KeptFillCase {
    const char* name;
    std::function<std::shared_ptr<game::ExtendedSprite>(std::uint32_t fill)> make;
    Shows shows;
};

class ExtendedSpriteKeptFill : public ExtendedSpriteTest,
                               public ::testing::WithParamInterface<KeptFillCase> {};

TEST_P(ExtendedSpriteKeptFill, IsTakenOnlyWhereTheFillIsExtendedSpritesOwn) {
    const auto& c = GetParam();
    const std::uint32_t fill = 0xFFFFFFFFu;
    auto shared = picture();
    auto kept = shared->silhouette(fill);
    shared->keepSilhouette(fill, kept);
    const auto plain = [&shared](int x, int y) {
        return (shared->getPixel32(x, y) & 0xFF000000u) | 0xFFFFFFu;
    };

    auto sprite = c.make(fill);
    sprite->loadGraphic(shared);
    ASSERT_EQ(sprite->baseBitmap, shared);
    ASSERT_NE(sprite->whiteBitmap, nullptr);
    auto* own = dynamic_cast<SpriteFillingItsOwnWay*>(sprite.get());
    if (c.shows == Shows::ItsOwnFill) {
        ASSERT_NE(own, nullptr);
        ASSERT_EQ(own->calls.size(), 1u);
        EXPECT_EQ(own->calls[0].bitmap, sprite->whiteBitmap);
        EXPECT_EQ(own->calls[0].colour, fill);
        EXPECT_TRUE(own->calls[0].heldThePicture) << "the fill was not given a copy of the picture";
    }
    if (c.shows == Shows::TheKeptSilhouette) {
        EXPECT_EQ(sprite->whiteBitmap.get(), kept.get());
    }
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            const std::uint32_t alpha = shared->getPixel32(x, y) & 0xFF000000u;
            EXPECT_EQ(sprite->whiteBitmap->getPixel32(x, y),
                      c.shows == Shows::ItsOwnFill ? alpha | SpriteFillingItsOwnWay::PAINT : plain(x, y))
                << x << "," << y;
        }

    // The next sprite of ExtendedSprite itself shows the plain fill, whatever this one gave back.
    sprite->giveBackSilhouette();
    auto next = std::make_shared<game::ExtendedSprite>(0, 0, fill);
    next->loadGraphic(shared);
    if (c.shows != Shows::TheInheritedFill) {
        EXPECT_EQ(next->whiteBitmap.get(), kept.get());
    }
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(next->whiteBitmap->getPixel32(x, y), plain(x, y)) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(
    Classes, ExtendedSpriteKeptFill,
    ::testing::Values(KeptFillCase{"ExtendedSpriteItself",
                                   [](std::uint32_t fill) {
                                       return std::make_shared<game::ExtendedSprite>(0, 0, fill);
                                   },
                                   Shows::TheKeptSilhouette},
                      KeptFillCase{"AFillOfItsOwn",
                                   [](std::uint32_t fill) -> std::shared_ptr<game::ExtendedSprite> {
                                       return std::make_shared<SpriteFillingItsOwnWay>(0, 0, fill);
                                   },
                                   Shows::ItsOwnFill},
                      KeptFillCase{"TheFillInherited",
                                   [](std::uint32_t fill) -> std::shared_ptr<game::ExtendedSprite> {
                                       return std::make_shared<SpriteFillingAsItsBase>(0, 0, fill);
                                   },
                                   Shows::TheInheritedFill}),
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
