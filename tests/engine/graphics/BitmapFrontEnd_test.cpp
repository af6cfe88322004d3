/*
 * Checks the cache that holds graphics by key: how keys are formed, when a graphic is shared or
 * copied, and when it is dropped. A picture enters by asset id, by bitmap or as a plain rectangle,
 * and a later request for the same key gives the same object. Removal depends on the use count,
 * `persist` and `destroyOnNoUse`, while clearing the whole cache spares just the persistent
 * graphics. Many tests compare pointers to tell a shared graphic from a copy, and read the
 * library's load counter to tell whether an asset was read again.
 */
#include "engine/graphics/BitmapFrontEnd.h"

#include "engine/graphics/FeGraphic.h"
#include "engine/graphics/frames/FeFrame.h"
#include "engine/graphics/frames/FeImageFrame.h"
#include "engine/math/FePoint.h"
#include "engine/math/FeRect.h"
#include "platform/drawing/BitmapData.h"
#include "tests/engine/graphics/GraphicsFixture.h"

namespace {

using feather::FeGraphic;
using feather::FePoint;
using feather::FeRect;
using qvtest::GraphicsTest;

using BitmapFrontEndTest = GraphicsTest;

TEST_F(BitmapFrontEndTest, RectangleKeysWriteSizeAndSignedColour) {
    auto white = FeGraphic::fromRectangle(10, 10, 0xFFFFFFFFu);
    // The colour is written as a signed 32-bit number, so 0xFFFFFFFF becomes -1 and 0x00000010
    // stays 16.
    EXPECT_EQ(white->key, "10x10:-1");
    EXPECT_EQ(FeGraphic::fromRectangle(10, 10, 0xFFFFFFFFu), white);
    auto second = FeGraphic::fromRectangle(10, 10, 0xFFFFFFFFu, true);
    EXPECT_NE(second, white);
    // The second rectangle's key is the first one's with a counter of 0 appended: "10x10:-1" and
    // "0", not a colour of -10.
    EXPECT_EQ(second->key, "10x10:-10");
    EXPECT_FALSE(second->unique);
    EXPECT_EQ(FeGraphic::fromRectangle(3, 2, 0x00000010u)->key, "3x2:16");
}

TEST_F(BitmapFrontEndTest, UniqueKeysCountUpFromTheBase) {
    // Asking for a key does not reserve it; it counts as taken once a graphic is created under it.
    // With "pixels" and "pixels0" in the cache, the next free one is "pixels1".
    EXPECT_EQ(cache().getUniqueKey(), "pixels");
    cache().create(1, 1, 0, false, "pixels");
    cache().create(1, 1, 0, false, "pixels0");
    EXPECT_EQ(cache().getUniqueKey(), "pixels1");
    EXPECT_EQ(cache().getUniqueKey("bg_graphic_"), "bg_graphic_");
    // A key given by the caller wins over the system's own, and with neither the next free unique
    // key is used.
    EXPECT_EQ(cache().generateKey("a", "", false), "a");
    EXPECT_EQ(cache().generateKey("a", "b", false), "b");
    EXPECT_EQ(cache().generateKey("", "", false), "pixels1");
}

struct SpacedKeyCase {
    const char* name;
    bool size, spacing, border, region;
    // Used for both coordinates of the border alone; the other parts have fixed numbers.
    double value;
    const char* suffix;
};

class SpacedKeyTest : public GraphicsTest, public ::testing::WithParamInterface<SpacedKeyCase> {};

TEST_P(SpacedKeyTest, AppendsTheGivenPartsRegionFirst) {
    const SpacedKeyCase& c = GetParam();
    // A null argument leaves its part out of the key. The order is fixed as region, frame size,
    // spaces and border, so equal settings give equal keys.
    std::string key = cache().getKeyWithSpacesAndBorders("K", c.size ? FePoint::weak(8, 8) : nullptr,
                                                         c.spacing ? FePoint::weak(1, 1) : nullptr,
                                                         c.border ? FePoint::weak(c.value, c.value) : nullptr,
                                                         c.region ? FeRect::weak(0, 0, 32, 16) : nullptr);
    EXPECT_EQ(key, std::string("K") + c.suffix);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SpacedKeyTest,
    ::testing::Values(SpacedKeyCase{"BorderOnly", false, false, true, false, 1, "_Border:1_1"},
                      SpacedKeyCase{"RegionAndSize", true, false, false, true, 1,
                                    "_Region:0_0_32_16_FrameSize:8_8"},
                      SpacedKeyCase{"Fraction", false, false, true, false, 0.5, "_Border:0.5_0.5"},
                      SpacedKeyCase{"All", true, true, true, true, 1,
                                    "_Region:0_0_32_16_FrameSize:8_8_Spaces:1_1_Border:1_1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BitmapFrontEndTest, UseCountDropRemovesUnlessPersistentOrKept) {
    auto plain = cache().create(2, 2, 0xFF000000u);
    auto kept = cache().create(3, 3, 0xFF000000u);
    auto lasting = cache().create(4, 4, 0xFF000000u);
    kept->set_destroyOnNoUse(false);
    lasting->persist = true;
    // The count goes up to 1 and back to 0, because it is the drop to zero that makes the cache
    // decide.
    for (auto& g : {plain, kept, lasting}) {
        g->set_useCount(1);
        g->set_useCount(0);
    }
    // Opaque black, 0xFF000000, reads as -16777216 when signed.
    EXPECT_EQ(cache().get("2x2:-16777216"), nullptr);
    EXPECT_TRUE(plain->isDestroyed());
    EXPECT_EQ(plain->get_useCount(), 0);
    EXPECT_EQ(cache().get("3x3:-16777216"), kept);
    EXPECT_EQ(cache().get("4x4:-16777216"), lasting);
    // Its count is already zero, so allowing removal takes effect at once and does not wait for
    // another drop.
    kept->set_destroyOnNoUse(true);
    EXPECT_EQ(cache().get("3x3:-16777216"), nullptr);
}

TEST_F(BitmapFrontEndTest, ClearCacheIgnoresUseCountsAndKeepsPersistent) {
    auto used = cache().create(2, 2, 0);
    // Three users would keep it through clearUnused, but a full clearing does not ask.
    used->set_useCount(3);
    auto lasting = cache().create(4, 4, 0);
    lasting->persist = true;
    cache().clearCache();
    EXPECT_EQ(cache().get(used->key), nullptr);
    EXPECT_TRUE(used->isDestroyed());
    EXPECT_EQ(cache().get("4x4:0"), lasting);
}

TEST_F(BitmapFrontEndTest, ClearUnusedAndRemoveIfNoUseRespectTheirRules) {
    // Both graphics have no users; the one that may not be destroyed on no use stays and the other
    // goes.
    auto kept = cache().create(2, 2, 0);
    kept->set_destroyOnNoUse(false);
    auto unused = cache().create(3, 3, 0);
    cache().clearUnused();
    EXPECT_EQ(cache().get("2x2:0"), kept);
    EXPECT_EQ(cache().get("3x3:0"), nullptr);
    auto negative = cache().create(4, 4, 0);
    negative->set_destroyOnNoUse(false);
    // A count below zero must not get round the flag either: the graphic stays because
    // `destroyOnNoUse` is off.
    negative->set_useCount(-1);
    cache().removeIfNoUse(negative);
    EXPECT_EQ(cache().get("4x4:0"), negative);
}

// A picture of one colour made ahead is what the next rectangle of its size and colour is made of, shared
// or unique, once each; another size or colour, or a rectangle already in the cache, leaves it in stock,
// and the next clearing of the cache (a state switch) drops it.
TEST_F(BitmapFrontEndTest, StockedBlanksAreTakenOnceEachByRectanglesOfTheirSizeAndColour) {
    const uint32_t clear = 0x00FFFFFFu;
    // Each call makes a new bitmap, so the checks below can tell by pointer which one was taken.
    auto ahead = [] { return std::make_shared<platform::BitmapData>(8, 6, true, 0x00FFFFFFu); };
    auto first = ahead(), second = ahead(), third = ahead();
    cache().stockBlank(8, 6, clear, first);
    cache().stockBlank(8, 6, clear, second);
    cache().stockBlank(8, 6, clear, third);
    // Not its size: refused.
    cache().stockBlank(8, 7, clear, ahead());
    // The three 8 by 6 pictures are in stock, and the one offered as 8 by 7 was not entered under
    // that size.
    EXPECT_EQ(cache().stockedBlanks(8, 6, clear), 3u);
    EXPECT_EQ(cache().stockedBlanks(8, 7, clear), 0u);

    // Both colours are fully transparent, but the stock goes by the whole 32-bit value, so
    // 0x00000000 does not match 0x00FFFFFF.
    EXPECT_NE(FeGraphic::fromRectangle(8, 6, 0x00000000u)->bitmap, first) << "another colour";
    EXPECT_NE(FeGraphic::fromRectangle(6, 8, clear)->bitmap, first) << "another size";
    auto shared = FeGraphic::fromRectangle(8, 6, clear);
    // Pictures are taken in the order they were stocked: the shared rectangle gets the first and
    // the unique one below gets the second.
    EXPECT_EQ(shared->bitmap, first);
    EXPECT_EQ(shared->key, "8x6:16777215");
    EXPECT_EQ(FeGraphic::fromRectangle(8, 6, clear), shared) << "found in the cache, the stock untouched";
    auto unique = FeGraphic::fromRectangle(8, 6, clear, true);
    EXPECT_EQ(unique->bitmap, second);
    // The shared key "8x6:16777215" with the counter 0 appended.
    EXPECT_EQ(unique->key, "8x6:167772150");
    EXPECT_EQ(cache().stockedBlanks(8, 6, clear), 1u);

    cache().clearCache();
    EXPECT_EQ(cache().stockedBlanks(8, 6, clear), 0u);
    auto fresh = FeGraphic::fromRectangle(8, 6, clear, true);
    // The third picture was dropped with the cache, so this rectangle is made anew, with the same
    // colour in its pixels.
    EXPECT_NE(fresh->bitmap, third);
    EXPECT_EQ(fresh->bitmap->getPixel32(7, 5), third->getPixel32(7, 5));
}

TEST_F(BitmapFrontEndTest, WhitePixelIsMadeOnceAndSurvivesClearing) {
    auto first = cache().get_whitePixel();
    EXPECT_EQ(cache().get_whitePixel(), first);
    cache().clearCache();
    // The graphic behind the white pixel lives under a key of its own, and `persist` is what
    // carries it through the clearing.
    auto graphic = cache().get("whitePixels");
    ASSERT_NE(graphic, nullptr);
    EXPECT_TRUE(graphic->persist);
    EXPECT_EQ(first->frame->width, 10);
    EXPECT_EQ(graphic->bitmap->getPixel32(9, 9), 0xFFFFFFFFu);
}

TEST_F(BitmapFrontEndTest, AddOfAGraphicReturnsItOrAUniqueCopy) {
    auto ball = cache().add(std::string("assets/images/ball.png"));
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(cache().add(ball), ball);
    auto copy = cache().add(ball, true);
    // The copy takes the next free key after the original's, while `assetsKey` still names the
    // asset both came from.
    EXPECT_EQ(copy->key, "assets/images/ball.png0");
    EXPECT_TRUE(copy->unique);
    EXPECT_EQ(copy->assetsKey, "assets/images/ball.png");
    EXPECT_NE(copy->bitmap, ball->bitmap);
}

TEST_F(BitmapFrontEndTest, PicturesLoadByIdOnceAndMissingOnesGiveNothing) {
    auto ball = cache().add(std::string("assets/images/ball.png"));
    EXPECT_EQ(cache().add(std::string("assets/images/ball.png")), ball);
    // Two requests, one read: the second is answered from the cache.
    EXPECT_EQ(library->loads, 1);
    EXPECT_EQ(ball->width, 8);
    EXPECT_EQ(cache().add(std::string("assets/images/missing.png")), nullptr);
    // A failed load must leave no entry, or later requests would find a graphic without a picture.
    EXPECT_EQ(cache().get("assets/images/missing.png"), nullptr);
}

TEST_F(BitmapFrontEndTest, UniqueCopiesOfACachedPictureAreCutFromItWithoutReadingTheAssetAgain) {
    auto shared = cache().add(std::string("assets/images/ball.png"));
    ASSERT_EQ(library->loads, 1);
    auto first = cache().add(std::string("assets/images/ball.png"), true);
    auto second = cache().add(std::string("assets/images/ball.png"), true);
    // Neither copy touched the library; both were cut from the shared picture, and each has a
    // bitmap of its own.
    EXPECT_EQ(library->loads, 1);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->bitmap, shared->bitmap);
    EXPECT_NE(second->bitmap, first->bitmap);
    EXPECT_EQ(first->bitmap->getPixel32(3, 3), 0xFFFF0000u);
    // Each copy is its own: a change to one leaves the shared picture as it was.
    first->bitmap->setPixel32(0, 0, 0xFF00FF00u);
    EXPECT_EQ(shared->bitmap->getPixel32(0, 0), 0xFFFF0000u);
    // With no shared picture in the cache, a copy reads the asset.
    ASSERT_TRUE(cache().add(std::string("assets/images/tiles.png"), true));
    EXPECT_EQ(library->loads, 2);
}

// What happens to the shared picture of an asset before a unique copy of it is asked for.
enum class SharedPicture { Untouched, DrawnOn, ShowingAnother, BackToItsOwn };

// `before` is applied to the shared picture first; `cut` then says whether the copy may avoid a
// read of the asset.
struct UniqueCopyCase {
    const char* name;
    SharedPicture before;
    // Whether the copy is cut from the shared picture rather than read from the asset.
    bool cut;
};

// GoogleTest finds this by its name and parameter type, and prints the case's name instead of its
// raw bytes when a test fails.
void PrintTo(const UniqueCopyCase& c, std::ostream* os) {
    *os << c.name;
}

class UniqueCopyOfAnAsset : public GraphicsTest, public ::testing::WithParamInterface<UniqueCopyCase> {};

// A unique copy is the asset's own pixels, whatever was drawn on the shared picture or swapped into it;
// the shared picture is only the quicker way to them while it still holds them as loaded.
TEST_P(UniqueCopyOfAnAsset, HoldsTheAssetsOwnPixels) {
    const UniqueCopyCase& c = GetParam();
    auto shared = cache().add(std::string("assets/images/ball.png"));
    ASSERT_TRUE(shared);
    const auto own = shared->bitmap;
    const auto other = std::make_shared<platform::BitmapData>(8, 8, true, 0xFFFFFFFFu);
    switch (c.before) {
    case SharedPicture::Untouched:
        break;
    case SharedPicture::DrawnOn:
        // Turns one quarter of the 8 by 8 picture green, so a copy wrongly cut from it would fail
        // at pixel 0,0.
        own->fillRect(platform::Rectangle(0, 0, 4, 4), 0xFF00FF00u);
        break;
    case SharedPicture::ShowingAnother:
        shared->set_bitmap(other);
        break;
    case SharedPicture::BackToItsOwn:
        // Swapping away and back counts as untouched: the original bitmap is shown again and was
        // not drawn on meanwhile.
        shared->set_bitmap(other);
        shared->set_bitmap(own);
        break;
    }
    // Loading the shared picture has already been counted, so the check at the end uses the
    // difference.
    const int loadsBefore = library->loads;
    auto copy = cache().add(std::string("assets/images/ball.png"), true);
    ASSERT_TRUE(copy && copy->bitmap);
    EXPECT_NE(copy->bitmap, shared->bitmap);
    EXPECT_EQ(copy->assetsKey, "assets/images/ball.png");
    // The asset is red all over, so green or white anywhere means that the copy came from a
    // changed picture.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(copy->bitmap->getPixel32(x, y), 0xFFFF0000u) << x << "," << y;
    EXPECT_EQ(library->loads - loadsBefore, c.cut ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Pictures, UniqueCopyOfAnAsset,
                         ::testing::Values(UniqueCopyCase{"Untouched", SharedPicture::Untouched, true},
                                           UniqueCopyCase{"DrawnOn", SharedPicture::DrawnOn, false},
                                           UniqueCopyCase{"ShowingAnother", SharedPicture::ShowingAnother,
                                                          false},
                                           UniqueCopyCase{"BackToItsOwn", SharedPicture::BackToItsOwn, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A picture read ahead (as the next screen's are) and entered under its asset's id is the asset as loaded.
TEST_F(BitmapFrontEndTest, APictureReadAheadGivesItsCopiesWithoutReadingTheAssetAgain) {
    auto ahead =
        cache().add(library->getBitmapData("assets/images/ball.png"), false, "assets/images/ball.png");
    // Marks the present pixels as those of the asset. Without a graphic known to hold them, a
    // unique copy has to read the asset.
    ahead->setLoadedFromAsset("assets/images/ball.png");
    // Taken after the picture was read directly from the library, so that read does not enter the
    // comparison.
    const int loadsBefore = library->loads;
    auto copy = cache().add(std::string("assets/images/ball.png"), true);
    ASSERT_TRUE(copy);
    EXPECT_EQ(library->loads, loadsBefore);
    EXPECT_EQ(copy->bitmap->getPixel32(3, 3), 0xFFFF0000u);
    // Once drawn on, it is no longer.
    ahead->bitmap->setPixel32(3, 3, 0xFF0000FFu);
    // The blue pixel makes the cached picture differ from the asset, so this copy costs one more
    // read and comes out red at 3,3.
    auto second = cache().add(std::string("assets/images/ball.png"), true);
    EXPECT_EQ(library->loads, loadsBefore + 1);
    EXPECT_EQ(second->bitmap->getPixel32(3, 3), 0xFFFF0000u);
}

TEST_F(BitmapFrontEndTest, BitmapOfACachedGraphicFindsThatGraphic) {
    auto ball = cache().add(std::string("assets/images/ball.png"));
    // The cache recognises the bitmap object itself and returns the graphic that holds it, without
    // making a second one.
    EXPECT_EQ(cache().add(ball->bitmap), ball);
    EXPECT_EQ(cache().findKeyForBitmap(ball->bitmap), "assets/images/ball.png");
    auto loose = std::make_shared<platform::BitmapData>(2, 2);
    auto fresh = cache().add(loose);
    // A bitmap the cache does not know and that comes without a key gets the first free "pixels"
    // key.
    EXPECT_EQ(fresh->key, "pixels");
}

TEST_F(BitmapFrontEndTest, RemovalDropsThePlatformCopyOfTheSameId) {
    // The platform keeps a cache of its own, apart from the engine's; the second call shows that
    // it returns the same object until that entry is dropped.
    auto cached = platform::Assets::getBitmapData("assets/images/ball.png", true);
    EXPECT_EQ(platform::Assets::getBitmapData("assets/images/ball.png", true), cached);
    cache().add(std::string("assets/images/ball.png"));
    cache().removeByKey("assets/images/ball.png");
    // `cached` still holds the old bitmap, so a new one cannot land at its address and the
    // pointers differ only if the platform entry was really dropped.
    EXPECT_NE(platform::Assets::getBitmapData("assets/images/ball.png", true), cached);
}

// A graphic destroyed under its holder stays a valid object that draws nothing.
TEST_F(BitmapFrontEndTest, ClearedGraphicIsInertForItsHolders) {
    auto held = cache().add(std::string("assets/images/tiles.png"));
    auto frames = held->get_imageFrame();
    // Taken before the clearing, to stand for a sprite that still holds its frame afterwards.
    auto frame = frames->get_frame();
    cache().clearCache();
    EXPECT_TRUE(held->isDestroyed());
    EXPECT_EQ(frames->get_frame(), nullptr);
    EXPECT_TRUE(frame->isDestroyed());
    EXPECT_EQ(held->get_imageFrame(), nullptr);
    // Holders release their graphic later than the cache drops it, so setting the count of a
    // destroyed graphic must do no harm.
    held->set_useCount(0);
    EXPECT_EQ(held->get_useCount(), 0);
    // Painting a destroyed frame gives an empty bitmap, not null, so a holder can use the result
    // without a check.
    EXPECT_EQ(frame->paint()->width, 0);
}

TEST_F(BitmapFrontEndTest, ReloadOfASmallerPictureKeepsFramesInside) {
    auto graphic = cache().add(std::string("assets/images/tiles.png"));
    auto frame = graphic->get_imageFrame()->get_frame();
    EXPECT_EQ(frame->frame->width, 32);
    // Replaces the picture behind the id, so that the reload finds 8 by 4 pixels where the frame
    // was 32 wide.
    library->pictures["assets/images/tiles.png"] =
        std::make_shared<platform::BitmapData>(8, 4, true, 0xFF0000FFu);
    cache().onAssetsReload();
    EXPECT_EQ(graphic->width, 8);
    // The frame taken before the reload is the same object, now cut to the new picture. Its
    // texture width is a share of the whole, 8 / 8 = 1.0; left at 32 it would reach past the edge.
    EXPECT_EQ(frame->frame->width, 8);
    EXPECT_EQ(frame->frame->height, 4);
    EXPECT_DOUBLE_EQ(frame->uv->width, 1.0);
}

} // namespace
