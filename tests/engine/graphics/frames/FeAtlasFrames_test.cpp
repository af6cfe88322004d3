/*
 * Reads texture atlas descriptions in several text formats and checks the named frames they put on
 * a graphic. The bitmap leads to its graphic in the cache, and the graphic holds one such
 * collection, which is why a second description for the same bitmap is not read. Failed reads are
 * covered too: the collection is attached before the text is fully read, so it remains after an
 * error. The rest cuts a border off all frames of a collection and finds the result again.
 */
#include "engine/graphics/frames/FeAtlasFrames.h"

#include "engine/core/base/FeError.h"
#include "engine/graphics/FeGraphic.h"
#include "engine/graphics/frames/FeFrame.h"
#include "tests/engine/graphics/GraphicsFixture.h"

namespace {

using namespace feather;
using qvtest::expectFrame;
using qvtest::GraphicsTest;

class FeAtlasFramesTest : public GraphicsTest {
protected:
    std::shared_ptr<platform::BitmapData> sheet =
        std::make_shared<platform::BitmapData>(64, 64, true, 0xFF00FF00u);
};

// The frame's w and h describe the upright picture. As it is marked rotated, it occupies 20 x 10
// on the sheet, not 10 x 20.
const char* kArray = R"({"frames": [{"filename": "a.png", "frame": {"x": 2, "y": 3, "w": 10, "h": 20},
    "rotated": true, "sourceSize": {"w": 24, "h": 12}, "spriteSourceSize": {"x": 1, "y": 0}}]})";

TEST_F(FeAtlasFramesTest, TexturePackerJsonGivesNamedTurnedFrames) {
    auto frames = FeAtlasFrames::fromTexturePackerJson(sheet, std::string(kArray));
    ASSERT_TRUE(frames);
    EXPECT_EQ(frames->get_numFrames(), 1);
    expectFrame(frames->getByName("a.png"), 2, 3, 20, 10, 24, 12, 1, 0, -90);
    // Adding the same bitmap again gives the graphic that the reader already made for it, not a
    // second one.
    auto graphic = cache().add(sheet);
    EXPECT_EQ(graphic->get_atlasFrames(), frames);
}

TEST_F(FeAtlasFramesTest, SecondDescriptionGivesTheFirstCollection) {
    auto first = FeAtlasFrames::fromTexturePackerJson(sheet, std::string(kArray));
    auto second = FeAtlasFrames::fromSpriteSheetPacker(sheet, std::string("b = 1 2 3 4"));
    EXPECT_EQ(first, second);
    // The second text names a frame "b", but it was never read because the graphic already had a
    // collection.
    EXPECT_EQ(second->getByName("b"), nullptr);
}

TEST_F(FeAtlasFramesTest, MissingDescriptionOrSourceGivesNull) {
    EXPECT_EQ(FeAtlasFrames::fromSparrow(sheet, std::nullopt), nullptr);
    EXPECT_EQ(FeAtlasFrames::fromLibGdx(std::string("no/such.png"), std::string("x")), nullptr);
}

TEST_F(FeAtlasFramesTest, SparrowFailureKeepsTheFramesReadBefore) {
    EXPECT_THROW(
        FeAtlasFrames::fromSparrow(sheet, std::string(R"(<a><SubTexture name="ok" x="0" y="0" width="4"
        height="4"/><SubTexture name="bad" x="0"/></a>)")),
        Error);
    // The second entry lacks its y, width and height and raises the error. Frames are added one by
    // one while reading, so "ok" is already in the collection and is not rolled back.
    auto frames = cache().add(sheet)->get_atlasFrames();
    ASSERT_TRUE(frames);
    EXPECT_TRUE(frames->getByName("ok"));
}

TEST_F(FeAtlasFramesTest, AddBorderCutsEveryFrameAndIsFoundAgain) {
    auto frames = FeAtlasFrames::fromSpriteSheetPacker(sheet, std::string("a = 0 0 10 8\nb = 10 0 6 6"));
    auto bordered = std::dynamic_pointer_cast<FeAtlasFrames>(frames->addBorder(FePoint::weak(1, 1)));
    ASSERT_TRUE(bordered);
    EXPECT_NE(bordered, frames);
    EXPECT_EQ(bordered->border->x, 1);
    EXPECT_EQ(bordered->border->y, 1);
    ASSERT_EQ(bordered->get_numFrames(), 2);
    // A border of 1 is cut from all four sides: the corner moves from (0, 0) to (1, 1) and 10 x 8
    // shrinks to 8 x 6, source size included.
    expectFrame(bordered->getByName("a"), 1, 1, 8, 6, 8, 6, 0, 0, 0);
    // The same border on the same collection returns the stored result instead of cutting the
    // frames again.
    EXPECT_EQ(frames->addBorder(FePoint::weak(1, 1)), bordered);
    EXPECT_EQ(FeAtlasFrames::findFrame(frames->parent, FePoint::weak(1, 1)), bordered);
}

// The summed border went back to its pool while the new collection still held it: the next points
// taken from the pool overwrote the collection's border.
TEST_F(FeAtlasFramesTest, BorderedCollectionKeepsAPointOfItsOwn) {
    auto frames = FeAtlasFrames::fromSpriteSheetPacker(sheet, std::string("a = 0 0 10 8"));
    auto bordered = frames->addBorder(FePoint::weak(2, 3));
    // All eight points are held before any is put back; otherwise the pool could hand out the same
    // point eight times and miss the shared one.
    std::vector<FePoint*> taken;
    for (int i = 0; i < 8; ++i)
        taken.push_back(FePoint::get(100, 100));
    for (FePoint* p : taken) {
        EXPECT_NE(p, bordered->border.get());
        p->put();
    }
    EXPECT_EQ(bordered->border->x, 2);
    EXPECT_EQ(bordered->border->y, 3);
}

TEST_F(FeAtlasFramesTest, MalformedJsonIsAnErrorAndTheGraphicStaysUsable) {
    EXPECT_THROW(FeAtlasFrames::fromTexturePackerJson(sheet, std::string("{\"frames\": {\"a\": ")), Error);
    auto frames = cache().add(sheet)->get_atlasFrames();
    ASSERT_TRUE(frames);
    // The text breaks off inside the first frame, so the collection that was already attached has
    // no frames in it.
    EXPECT_EQ(frames->get_numFrames(), 0);
}

} // namespace
