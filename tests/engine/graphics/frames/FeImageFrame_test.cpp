/*
 * Exercises the frame collections that cover one picture or one region of it: how they are built,
 * cached on their graphic, compared, destroyed and refused. The tests draw a 20 by 10 graphic or
 * load a small image, ask for a collection, then ask again with equal or slightly different
 * arguments. Pointer equality between the two answers tells whether the lookup found the earlier
 * collection. The last tests turn to the shared base behaviour, such as names, indexes and the
 * border method a subclass has to supply.
 */
#include "engine/graphics/frames/FeImageFrame.h"

#include "engine/core/base/FeError.h"
#include "engine/graphics/FeGraphic.h"
#include "engine/graphics/frames/FeFrame.h"
#include "tests/engine/graphics/GraphicsFixture.h"

namespace {

using feather::FeFrame;
using feather::FeGraphic;
using feather::FeImageFrame;
using feather::FePoint;
using feather::FeRect;
using qvtest::GraphicsTest;

using FeImageFrameTest = GraphicsTest;

TEST_F(FeImageFrameTest, WholePictureCollectionIsTheGraphicsImageFrame) {
    auto g = FeGraphic::fromRectangle(20, 10, 0xFFFFFFFFu);
    auto first = FeImageFrame::fromGraphic(g);
    EXPECT_EQ(FeImageFrame::fromGraphic(g), first);
    EXPECT_EQ(g->get_imageFrame(), first);
    EXPECT_DOUBLE_EQ(first->get_frame()->frame->width, 20);
}

TEST_F(FeImageFrameTest, ZeroSizedRegionsCoverTheRestButAreNotFoundAgain) {
    auto g = FeGraphic::fromRectangle(20, 10, 0xFFFFFFFFu);
    // Taken with get and put back at the end because the test reads it after the call, once the
    // zero width and height have been filled in.
    FeRect* region = FeRect::get(0, 0, 0, 0);
    auto a = FeImageFrame::fromGraphic(g, region);
    EXPECT_DOUBLE_EQ(region->width, 20);
    EXPECT_DOUBLE_EQ(a->get_frame()->frame->height, 10);
    // The first region was completed to 20 by 10 and is stored that way, so a fresh rectangle of
    // size zero matches nothing and a second collection is built.
    EXPECT_NE(FeImageFrame::fromGraphic(g, FeRect::weak(0, 0, 0, 0)), a);
    region->put();
}

TEST_F(FeImageFrameTest, EqualityHasATolerance) {
    auto g = FeGraphic::fromRectangle(20, 10, 0xFFFFFFFFu);
    auto a = FeImageFrame::fromGraphic(g, FeRect::weak(1, 0, 5, 5));
    // An offset of 5e-8 still counts as the same region while 1e-6 does not, so the tolerance lies
    // between them.
    EXPECT_EQ(FeImageFrame::fromGraphic(g, FeRect::weak(1 + 5e-8, 0, 5, 5)), a);
    EXPECT_NE(FeImageFrame::fromGraphic(g, FeRect::weak(1 + 1e-6, 0, 5, 5)), a);
}

TEST_F(FeImageFrameTest, EmptyFramesAreFoundBySizeAndSkippedByFindFrame) {
    auto g = FeGraphic::fromRectangle(20, 10, 0xFFFFFFFFu);
    auto empty = FeImageFrame::fromEmptyFrame(g, FeRect::weak(0, 0, 16, 16));
    EXPECT_EQ(empty->get_frame()->type, FeFrame::EMPTY);
    EXPECT_DOUBLE_EQ(empty->get_frame()->sourceSize->x, 16);
    EXPECT_EQ(FeImageFrame::fromEmptyFrame(g, FeRect::weak(0, 0, 16, 16)), empty);
    // One pixel of extra height is enough to miss the cached empty collection.
    EXPECT_NE(FeImageFrame::fromEmptyFrame(g, FeRect::weak(0, 0, 16, 17)), empty);
    FeRect* zero = FeRect::get(0, 0, 0, 0);
    // The graphic does hold an empty collection by now, yet findFrame must not hand it out as if
    // it were a real region.
    EXPECT_EQ(FeImageFrame::findFrame(g.get(), zero), nullptr);
    zero->put();
}

TEST_F(FeImageFrameTest, DestroyedCollectionHasNoFrame) {
    auto g = FeGraphic::fromRectangle(20, 10, 0xFFFFFFFFu);
    auto a = FeImageFrame::fromGraphic(g);
    a->destroy();
    EXPECT_EQ(a->get_frame(), nullptr);
    // A second destroy has to be harmless, since the frame is already gone.
    a->destroy();
}

TEST_F(FeImageFrameTest, BorderedPictureHandsOutTheInterior) {
    auto image = FeImageFrame::fromBitmapAddSpacesAndBorders(std::string("assets/images/ball.png"),
                                                             FePoint::weak(2, 2));
    ASSERT_NE(image, nullptr);
    // The 8 pixel picture gains 2 on each side, 2 + 8 + 2 = 12, and the frame starts at x 2 so
    // that drawing it leaves the border out.
    EXPECT_EQ(image->parent->width, 12);
    auto frame = image->get_frame();
    EXPECT_DOUBLE_EQ(frame->frame->x, 2);
    EXPECT_DOUBLE_EQ(frame->frame->width, 8);
    // The outermost corner is opaque red, so the border is filled rather than left clear.
    EXPECT_EQ(image->parent->bitmap->getPixel32(0, 0), 0xFFFF0000u);
}

TEST_F(FeImageFrameTest, PushingATakenNameKeepsTheFirst) {
    auto g = FeGraphic::fromRectangle(20, 10, 0xFFFFFFFFu);
    auto image = FeImageFrame::make(g.get());
    auto a = image->addAtlasFrame(FeRect::get(0, 0, 4, 4), FePoint::get(4, 4), FePoint::get(0, 0), "idle");
    size_t points = feather::FePoint::_pool().get_length();
    // The name decides, not the rectangle: this one starts at x 4, but the frame at x 0 comes
    // back. The points passed in must still go back to the pool, or each refused frame would drain
    // it.
    auto b = image->addAtlasFrame(FeRect::get(4, 0, 4, 4), FePoint::get(4, 4), FePoint::get(0, 0), "idle");
    EXPECT_EQ(a, b);
    EXPECT_EQ(image->get_numFrames(), 1);
    EXPECT_EQ(feather::FePoint::_pool().get_length(), points);
    EXPECT_EQ(image->getIndexByName("idle"), 0);
    EXPECT_EQ(image->getIndexByName("walk"), -1);
    // With one frame, index 1 is just past the end. Both this and a negative index give null
    // instead of reading outside the list.
    EXPECT_EQ(image->getByIndex(1), nullptr);
    EXPECT_EQ(image->getByIndex(-1), nullptr);
}

TEST_F(FeImageFrameTest, BaseCollectionCannotAddABorder) {
    feather::FeFramesCollection base(nullptr);
    try {
        base.addBorder(nullptr);
        // FAIL returns from the test and is not caught below, so a call that throws nothing is
        // reported.
        FAIL();
    } catch (const feather::Error& e) {
        EXPECT_STREQ(e.what(), "To be overriden in subclasses");
    }
}

} // namespace
