/*
 * Follows packed nodes into the frames that are drawn from them. An atlas publishes its bitmap as
 * a graphic in the shared cache under its own name, and a frame collection on that graphic gives
 * each node a frame without its border. The collection stays in step with the atlas: nodes packed
 * later join it, while clearing or destroying the atlas takes the graphic out of the cache. The
 * fixture supplies the cache and the assets used here.
 */
#include "engine/graphics/atlas/FeNode.h"

#include "engine/graphics/FeGraphic.h"
#include "engine/graphics/atlas/FeAtlas.h"
#include "engine/graphics/frames/FeAtlasFrames.h"
#include "engine/graphics/frames/FeFrame.h"
#include "engine/graphics/frames/FeImageFrame.h"
#include "engine/graphics/frames/FeTileFrames.h"
#include "tests/engine/graphics/GraphicsFixture.h"

namespace {

using namespace feather;
using qvtest::expectFrame;
using qvtest::GraphicsTest;

std::shared_ptr<platform::BitmapData> nodePicture(int w, int h, uint32_t colour = 0xFF3366CC) {
    return std::make_shared<platform::BitmapData>(w, h, true, colour);
}

class FeAtlasFramesOfNodes : public GraphicsTest {};

TEST_F(FeAtlasFramesOfNodes, FramesLeaveTheBorderOutAndTurnedOnesAreTurnedBack) {
    FeAtlas atlas("atlas", false, 1, true);
    atlas.addNode(nodePicture(120, 10), "wide");
    auto frames = atlas.getAtlasFrames();
    ASSERT_TRUE(frames);
    // The node is 121 x 11, but the frame covers only the 120 x 10 pixels of the picture.
    expectFrame(frames->getByName("wide"), 0, 0, 120, 10, 120, 10, 0, 0, 0);
    // Packed after the collection exists: it appears at once. The node is (121, 0, 6, 11), turned.
    auto node = atlas.addNode(nodePicture(10, 5), "turned");
    ASSERT_TRUE(node->rotated);
    // The stored area is 5 x 10 and the source size 10 x 5. Packing turned the picture clockwise,
    // so the frame carries -90 to turn it back when it is drawn.
    expectFrame(frames->getByName("turned"), 121, 0, 5, 10, 10, 5, 0, 0, -90);
    EXPECT_EQ(atlas.getAtlasFrames(), frames);
    EXPECT_EQ(frames->get_numFrames(), 2);
    // The cached graphic and the atlas share one bitmap object, so a picture drawn into the atlas
    // later is visible through the graphic too.
    EXPECT_EQ(cache().get("atlas")->bitmap, atlas.get_bitmapData());
}

TEST_F(FeAtlasFramesOfNodes, ImageFrameShowsTheNodesPicture) {
    FeAtlas atlas("atlas");
    atlas.addNode(nodePicture(20, 10), "first");
    auto node = atlas.addNode(nodePicture(8, 4), "second");
    auto image = node->getImageFrame();
    ASSERT_TRUE(image);
    auto frame = image->get_frame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->frame->x, node->get_x());
    // 8 x 4 is the picture without its border, although the node itself is 9 x 5.
    EXPECT_EQ(frame->frame->width, 8);
    EXPECT_EQ(frame->frame->height, 4);
    atlas.clear();
    // After the clear the node has lost its atlas, so there is no graphic left to make a frame
    // from.
    EXPECT_EQ(node->getImageFrame(), nullptr);
}

TEST_F(FeAtlasFramesOfNodes, TileSheetPackedTwiceGivesTheSameTilesAndLeavesTheCallersSize) {
    FeAtlas atlas("atlas");
    FePoint tileSize(16, 16), spacing(1, 1), border(1, 1);
    auto tiles = atlas.addNodeWithSpacesAndBorders(std::string("assets/images/tiles.png"), "", &tileSize,
                                                   &spacing, &border);
    ASSERT_TRUE(tiles);
    // Packing repeats the edges around each tile, which makes the tiles larger in the atlas. That
    // must not be written back into the caller's point, or the second call below would ask for
    // another tile size.
    EXPECT_EQ(tileSize.x, 16);
    EXPECT_EQ(tileSize.y, 16);
    ASSERT_EQ(tiles->get_numFrames(), 2);
    auto first = tiles->getByIndex(0);
    EXPECT_EQ(first->sourceSize->x, 16);
    EXPECT_EQ(first->sourceSize->y, 16);
    // The tile's pixels are the sheet's own, edges repeated around them in the atlas.
    auto bitmap = atlas.get_bitmapData();
    EXPECT_EQ(bitmap->getPixel32(static_cast<int>(first->frame->x), static_cast<int>(first->frame->y)),
              code(0, 0));
    EXPECT_EQ(bitmap->getPixel32(0, 0), code(0, 0));
    auto again = atlas.addNodeWithSpacesAndBorders(std::string("assets/images/tiles.png"), "", &tileSize,
                                                   &spacing, &border);
    // The same sheet with the same settings gives the very same collection, and the node count
    // below stays at one.
    EXPECT_EQ(again, tiles);
    EXPECT_EQ(tileSize.x, 16);
    EXPECT_EQ(atlas.get_nodes().size(), 1u);
}

TEST_F(FeAtlasFramesOfNodes, DestroyLetsAnUnusedGraphicGo) {
    auto atlas = std::make_shared<FeAtlas>("atlas");
    atlas->addNode(nodePicture(4, 4), "k");
    ASSERT_TRUE(atlas->getAtlasFrames());
    ASSERT_TRUE(cache().get("atlas"));
    atlas->destroy();
    // Nothing else uses the graphic, so destroying the atlas is enough to drop it from the cache.
    EXPECT_EQ(cache().get("atlas"), nullptr);
}

TEST_F(FeAtlasFramesOfNodes, ClearRemovesTheGraphic) {
    FeAtlas atlas("atlas");
    atlas.addNode(nodePicture(4, 4), "k");
    atlas.getAtlasFrames();
    atlas.clear();
    EXPECT_EQ(cache().get("atlas"), nullptr);
    // The key was forgotten by the clear, so it can be packed again, and the atlas builds a new
    // graphic and collection for it.
    atlas.addNode(nodePicture(4, 4), "k");
    EXPECT_TRUE(atlas.getAtlasFrames()->getByName("k"));
}

} // namespace
