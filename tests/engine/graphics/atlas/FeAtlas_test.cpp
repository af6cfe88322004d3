/*
 * Packs pictures into an atlas and checks where each one lands in the tree of rectangles, when the
 * root grows or refuses to grow, which pixels are drawn, and what callers still hold once the
 * atlas is cleared or gone. Most tests add pictures through addNode or a batch call and then read
 * the tree under root, the node list and the bitmap, which must agree with each other. Expected
 * rectangles include the border, so a 100 x 50 picture with border 1 takes a 101 x 51 node. Later
 * placements depend on the cuts made by earlier ones, so the order of the add calls is part of
 * each expectation. The last tests write the packed atlas as text and read it back.
 */
#include "engine/graphics/atlas/FeAtlas.h"

#include <gtest/gtest.h>

#include "engine/graphics/atlas/FeAtlasDescription.h"
#include "engine/graphics/atlas/FeNode.h"
#include "engine/math/FePoint.h"
#include "engine/math/FeRect.h"
#include "platform/drawing/BitmapData.h"

using namespace feather;

namespace {

// Colours are ARGB with full alpha, so a drawn pixel can't be mistaken for the value 0 that the
// tests expect in the border.
std::shared_ptr<platform::BitmapData> picture(int w, int h, uint32_t colour = 0xFF3366CC) {
    return std::make_shared<platform::BitmapData>(w, h, true, colour);
}

// A failing ASSERT leaves only this helper, not the calling test. It keeps a null node or a null
// rectangle from being dereferenced here, while the caller goes on with its next line.
void expectRect(const std::shared_ptr<FeNode>& node, double x, double y, double w, double h) {
    ASSERT_TRUE(node);
    ASSERT_TRUE(node->rect);
    EXPECT_EQ(node->rect->x, x);
    EXPECT_EQ(node->rect->y, y);
    EXPECT_EQ(node->rect->width, w);
    EXPECT_EQ(node->rect->height, h);
}

TEST(FeAtlas, NewAtlasHasTheMinimumSizeAndNothingPacked) {
    FeAtlas atlas("a");
    EXPECT_EQ(atlas.get_width(), 128);
    EXPECT_EQ(atlas.get_height(), 128);
    // The bitmap does not exist until a picture is packed, although the size is already reported
    // from the root.
    EXPECT_EQ(atlas.get_bitmapData(), nullptr);
    EXPECT_TRUE(atlas.get_nodes().empty());
    EXPECT_EQ(atlas.maxWidth, 1024);
    EXPECT_EQ(atlas.border, 1);
}

TEST(FeAtlas, FirstPictureDividesTheRootVertically) {
    FeAtlas atlas("a");
    auto node = atlas.addNode(picture(100, 50, 0xFFFF0000), "first");
    // With the border the node is 101 x 51, which leaves 27 columns beside it and 77 rows below.
    // The larger remainder decides the first cut: the root splits into an upper strip of 128 x 51
    // and a lower part of 128 x 77, and only then is the strip cut at column 101.
    expectRect(node, 0, 0, 101, 51);
    EXPECT_TRUE(node->filled);
    EXPECT_EQ(node->key, "first");
    expectRect(atlas.root->left, 0, 0, 128, 51);
    expectRect(atlas.root->right, 0, 51, 128, 77);
    EXPECT_EQ(atlas.root->left->left, node);
    expectRect(atlas.root->left->right, 101, 0, 27, 51);
    EXPECT_FALSE(atlas.root->left->right->filled);

    auto bitmap = atlas.get_bitmapData();
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->width, 128);
    EXPECT_EQ(bitmap->height, 128);
    EXPECT_EQ(bitmap->getPixel32(0, 0), 0xFFFF0000u);
    // This is the last pixel drawn. The picture sits in the top-left corner of its node, and the
    // extra column 100 and row 50 lie to the right and below.
    EXPECT_EQ(bitmap->getPixel32(99, 49), 0xFFFF0000u);
    // The border stays transparent.
    EXPECT_EQ(bitmap->getPixel32(100, 0), 0u);
    EXPECT_EQ(bitmap->getPixel32(0, 50), 0u);
}

TEST(FeAtlas, SecondPictureTakesTheOnlyFittingFreeNode) {
    FeAtlas atlas("a");
    atlas.addNode(picture(100, 50), "first");
    auto second = atlas.addNode(picture(30, 30, 0xFF00FF00), "second");
    // The picture needs 31 x 31. The free cell beside the first picture is only 27 wide, so the
    // lower part starting at row 51 is the one that can take it.
    expectRect(second, 0, 51, 31, 31);
    // 128 - 31 = 97 is more than 77 - 31 = 46: the free node was cut top to bottom.
    auto parent = atlas.root->right;
    // This part keeps the full height of 77. The picture's own node is its top 31 rows, split off
    // by a second cut.
    expectRect(parent->left, 0, 51, 31, 77);
    expectRect(parent->right, 31, 51, 97, 77);
    EXPECT_EQ(atlas.get_bitmapData()->getPixel32(0, 51), 0xFF00FF00u);
    EXPECT_EQ(atlas.get_nodes().size(), 2u);
}

TEST(FeAtlas, PackedKeyGivesTheSameNodeWithoutDrawing) {
    FeAtlas atlas("a");
    auto node = atlas.addNode(picture(10, 10, 0xFFFF0000), "k");
    auto again = atlas.addNode(picture(10, 10, 0xFF0000FF), "k");
    EXPECT_EQ(node, again);
    // The second picture was blue, yet the pixel is still red: the key alone decides, and the new
    // pixels are not compared or drawn.
    EXPECT_EQ(atlas.get_bitmapData()->getPixel32(0, 0), 0xFFFF0000u);
    EXPECT_TRUE(atlas.hasNodeWithName("k"));
    EXPECT_EQ(atlas.getNode("k"), node);
    EXPECT_EQ(atlas.getNode("other"), nullptr);
}

TEST(FeAtlas, BitmapWithoutKeyPacksNothing) {
    FeAtlas atlas("a");
    // Three ways to get null: a bitmap with no key to file it under, a null bitmap even though a
    // key is given, and an asset path that yields no picture. None of them may leave a node
    // behind.
    EXPECT_EQ(atlas.addNode(picture(10, 10)), nullptr);
    EXPECT_EQ(atlas.addNode(std::shared_ptr<platform::BitmapData>(), "k"), nullptr);
    EXPECT_EQ(atlas.addNode(std::string("no/such/asset.png")), nullptr);
    EXPECT_TRUE(atlas.get_nodes().empty());
}

TEST(FeAtlas, FullRootGrowsToTheRightOnEqualAreas) {
    FeAtlas atlas("a");
    auto first = atlas.addNode(picture(128, 128), "big");
    // The picture needs 129 x 129, one more than the 128 x 128 starting root in both directions.
    // An empty root is enlarged to fit exactly, so there is no remainder and no right child.
    EXPECT_EQ(atlas.get_width(), 129);
    EXPECT_EQ(atlas.get_height(), 129);
    EXPECT_EQ(atlas.root->right, nullptr);
    // No free node is left, so the root must grow by 11. To the right that gives 140 x 129 and
    // downwards 129 x 140, the same area of 18060, and the tie goes to the right.
    auto second = atlas.addNode(picture(10, 10, 0xFF00FF00), "small");
    expectRect(second, 129, 0, 11, 11);
    EXPECT_EQ(atlas.get_width(), 140);
    EXPECT_EQ(atlas.get_height(), 129);
    EXPECT_EQ(atlas.get_bitmapData()->width, 140);
    EXPECT_EQ(atlas.get_bitmapData()->getPixel32(129, 0), 0xFF00FF00u);
    // Growing must keep what is already packed: the old pixels survive in the larger bitmap and
    // the first node's rectangle does not move.
    EXPECT_EQ(atlas.get_bitmapData()->getPixel32(0, 0), 0xFF3366CCu);
    expectRect(first, 0, 0, 129, 129);
}

TEST(FeAtlas, NoRoomAnywhereWrapsOnceAndGivesNull) {
    FePoint min(16, 16), max(32, 32);
    // The third argument is the border and the fourth allows pictures to be turned. The two points
    // bound the size of the root from below and above.
    FeAtlas atlas("a", false, 1, false, &min, &max);
    ASSERT_TRUE(atlas.addNode(picture(20, 20), "a"));
    ASSERT_TRUE(atlas.addNode(picture(10, 10), "b")); // grows right to 32 x 21
    auto oldRoot = atlas.root;
    // The picture needs 21 x 21 and the root is 32 x 21 with no cell that large. Growing right
    // would give a width of 53 and growing down a height of 42, both above 32, so the call returns
    // null.
    EXPECT_EQ(atlas.addNode(picture(20, 20), "c"), nullptr);
    // The tree was wrapped: same size, the old root as the only child.
    EXPECT_EQ(atlas.root->left, oldRoot);
    EXPECT_EQ(atlas.root->right, nullptr);
    EXPECT_EQ(atlas.get_width(), oldRoot->get_width());
    EXPECT_FALSE(atlas.hasNodeWithName("c"));
}

struct PowerCase {
    const char* name;
    double number;
    int32_t expected;
};

// GoogleTest finds this function through the type's namespace and uses it to print the parameter.
// Without it a failing case would be shown as raw bytes.
void PrintTo(const PowerCase& c, std::ostream* os) {
    *os << c.name;
}

class NextPowerOfTwo : public testing::TestWithParam<PowerCase> {};

TEST_P(NextPowerOfTwo, Rounds) {
    FeAtlas atlas("a");
    EXPECT_EQ(atlas.getNextPowerOfTwo(GetParam().number), GetParam().expected);
}

// The fractional rows matter most: 3.9 gives 4, but 4.5 also gives 4 and not 8, so the result can
// be below the input. Zero and negative numbers give 1. The names are spelled out because
// GoogleTest accepts only letters, digits and underscores in a test name.
INSTANTIATE_TEST_SUITE_P(Table, NextPowerOfTwo,
                         testing::Values(PowerCase{"zero", 0, 1}, PowerCase{"one", 1, 1},
                                         PowerCase{"three", 3, 4}, PowerCase{"threePointNine", 3.9, 4},
                                         PowerCase{"sixtyFour", 64, 64}, PowerCase{"sixtyFive", 65, 128},
                                         PowerCase{"fourPointFive", 4.5, 4}, PowerCase{"minusFive", -5, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// A 31 x 127 picture in a 64 x 192 root leaves two free nodes of 4096 pixels: the grandchild
// (32, 0, 32, 128) beside it and the lower child (0, 128, 64, 64).
TEST(FeAtlas, EqualFreeAreasTakeTheFirstNodeMet) {
    FePoint min(64, 192);
    FeAtlas atlas("a", false, 1, false, &min);
    // The node is 32 x 128, leaving 32 columns beside it and 64 rows below, so the root is cut
    // across first. That puts the two equal free nodes at different depths of the tree.
    atlas.addNode(picture(31, 127), "first");
    auto second = atlas.addNode(picture(31, 31), "second");
    // A 32 x 32 node fits both free nodes. An equal area does not replace the candidate already
    // found, so the cell beside the first picture wins.
    expectRect(second, 32, 0, 32, 32);
}

TEST(FeAtlas, EqualTurnedAndUnturnedPlacementKeepsUnturned) {
    FePoint min(64, 192);
    FeAtlas atlas("a", false, 1, true, &min);
    atlas.addNode(picture(31, 127), "first");
    auto second = atlas.addNode(picture(20, 10), "second");
    ASSERT_TRUE(second);
    // Both 21 x 11 and the turned 11 x 21 fit the same 32 x 128 cell. Turning brings no smaller
    // cell, so the picture stays upright.
    EXPECT_FALSE(second->rotated);
    expectRect(second, 32, 0, 21, 11);
}

TEST(FeAtlas, TurnedPictureIsDrawnAQuarterTurnClockwise) {
    FeAtlas atlas("a", false, 1, true);
    atlas.addNode(picture(120, 10), "wide"); // leaves a free 7 x 11 cell at (121, 0)
    auto brush = picture(10, 5, 0xFF0000FF);
    // One corner in another colour makes the direction of the turn visible; a plain picture would
    // look the same turned either way.
    brush->setPixel32(0, 0, 0xFFFF0000);
    auto node = atlas.addNode(brush, "turned");
    ASSERT_TRUE(node);
    EXPECT_TRUE(node->rotated);
    // Upright the picture needs 11 x 6 and is too wide for the 7 columns. Turned it needs 6 x 11
    // and fits. The free area below the first picture could take it upright, but the smaller cell
    // is preferred even at the price of a turn.
    expectRect(node, 121, 0, 6, 11);
    auto bitmap = atlas.get_bitmapData();
    // The source's top-left pixel ends at the top-right of the turned picture.
    EXPECT_EQ(bitmap->getPixel32(125, 0), 0xFFFF0000u);
    EXPECT_EQ(bitmap->getPixel32(121, 0), 0xFF0000FFu);
    EXPECT_EQ(bitmap->getPixel32(121, 9), 0xFF0000FFu);
    // The turned picture is 5 wide and 10 high, so it covers columns 121 to 125 and rows 0 to 9.
    // Column 126 is the node's border.
    EXPECT_EQ(bitmap->getPixel32(126, 0), 0u);
}

TEST(FeAtlas, MinimumAboveTheDefaultMaximumIsRefused) {
    FePoint min(2000, 2000);
    FeAtlas atlas("a", false, 1, false, &min);
    EXPECT_EQ(atlas.minWidth, 128);
    EXPECT_EQ(atlas.minHeight, 128);
    // The maximum falls to 128 together with the refused minimum; it does not stay at the default
    // of 1024.
    EXPECT_EQ(atlas.maxWidth, 128);
    EXPECT_EQ(atlas.maxHeight, 128);
}

TEST(FeAtlas, FirstPictureAboveTheMaximumLeavesTheAtlasEmpty) {
    FeAtlas atlas("a");
    // With the border the width is 1025, one above the default maximum of 1024. The refusal must
    // come before the root is cut or the bitmap is made.
    EXPECT_EQ(atlas.addNode(picture(1024, 10), "big"), nullptr);
    EXPECT_EQ(atlas.root->left, nullptr);
    EXPECT_EQ(atlas.get_bitmapData(), nullptr);
    EXPECT_EQ(atlas.get_width(), 128);
}

TEST(FeAtlas, WidthSetterGrowsWithAFreeStrip) {
    FeAtlas atlas("a");
    // The setter returns the value asked for, not the width in force. A value below the present
    // width changes nothing, so read get_width to learn the result.
    EXPECT_EQ(atlas.set_width(100), 100);
    EXPECT_EQ(atlas.get_width(), 128);
    EXPECT_EQ(atlas.set_width(300), 300);
    EXPECT_EQ(atlas.get_width(), 300);
    EXPECT_EQ(atlas.get_height(), 128);
    // The old area now sits two levels down, with the 300 - 128 = 172 new columns beside it as a
    // free cell.
    expectRect(atlas.root->left->left, 0, 0, 128, 128);
    auto strip = atlas.root->left->right;
    expectRect(strip, 128, 0, 172, 128);
    EXPECT_TRUE(strip->get_isEmpty());
    // 2000 is above the maximum of 1024, so the width stays at 300 although the call still returns
    // 2000.
    EXPECT_EQ(atlas.set_width(2000), 2000);
    EXPECT_EQ(atlas.get_width(), 300);
}

TEST(FeAtlas, HeightSetterGrowsWithAFreeStripBelow) {
    FeAtlas atlas("a");
    atlas.set_height(200);
    EXPECT_EQ(atlas.get_height(), 200);
    // The new strip of 200 - 128 = 72 rows hangs directly under the root, one level higher than
    // the strip made by growing the width.
    expectRect(atlas.root->right, 0, 128, 128, 72);
}

TEST(FeAtlas, PowerOfTwoRoundsTheRootAroundTheOldTree) {
    FeAtlas atlas("a");
    atlas.addNode(picture(128, 128), "big");
    auto old = atlas.root;
    EXPECT_TRUE(atlas.set_powerOfTwo(true));
    EXPECT_TRUE(atlas.powerOfTwo);
    // The root was 129 x 129, and 129 rounds up to 256. The old tree is kept as the same object
    // inside the new root, so packed nodes stay valid.
    EXPECT_EQ(atlas.get_width(), 256);
    EXPECT_EQ(atlas.get_height(), 256);
    EXPECT_EQ(atlas.root->left->left, old);
}

TEST(FeAtlas, PowerOfTwoAboveTheMaximumIsRefused) {
    FePoint min(128, 128), max(200, 200);
    FeAtlas atlas("a", false, 1, false, &min, &max);
    atlas.addNode(picture(128, 128), "big");
    // 129 would round up to 256, above the maximum of 200. The setter then returns false and
    // leaves both the flag and the size alone.
    EXPECT_FALSE(atlas.set_powerOfTwo(true));
    EXPECT_FALSE(atlas.powerOfTwo);
    EXPECT_EQ(atlas.get_width(), 129);
}

TEST(FeAtlas, ClearStartsOverWithTheSameSettings) {
    FePoint min(64, 64);
    FeAtlas atlas("a", false, 2, false, &min);
    // With a border of 2 the node is 102 x 52, wider than the 64 x 64 root, so the root has to
    // grow and clear has something to undo.
    auto node = atlas.addNode(picture(100, 50), "first");
    atlas.clear();
    EXPECT_EQ(atlas.get_width(), 64);
    EXPECT_EQ(atlas.get_bitmapData(), nullptr);
    EXPECT_FALSE(atlas.hasNodeWithName("first"));
    // The old node is inert, not dangling.
    EXPECT_EQ(node->rect, nullptr);
    EXPECT_EQ(node->atlas, nullptr);
    auto again = atlas.addNode(picture(10, 10), "second");
    // 10 + 2 = 12 shows that the border setting outlived the clear, and the origin shows that the
    // tree is empty again.
    expectRect(again, 0, 0, 12, 12);
    EXPECT_EQ(atlas.get_width(), 64);
}

TEST(FeAtlas, NodesHeldByCallersTurnInertWhenTheAtlasGoesAway) {
    std::shared_ptr<FeNode> node;
    {
        // The atlas lives only in this inner scope, while the node outlives it through the shared
        // pointer outside.
        FeAtlas atlas("a");
        node = atlas.addNode(picture(10, 10), "k");
    }
    EXPECT_EQ(node->atlas, nullptr);
    EXPECT_EQ(node->get_width(), 0);
    EXPECT_FALSE(node->canPlace(0, 0));
}

TEST(FeAtlas, DestroyTwiceIsHarmless) {
    FeAtlas atlas("a");
    atlas.addNode(picture(10, 10), "k");
    atlas.destroy();
    atlas.destroy();
    // A destroyed atlas has no root. Packing and reading the size must still answer, with null and
    // 0, instead of following the missing root.
    EXPECT_EQ(atlas.root, nullptr);
    EXPECT_EQ(atlas.addNode(picture(10, 10), "other"), nullptr);
    EXPECT_EQ(atlas.get_width(), 0);
}

// Every node takes its rectangle from the pool; before the mend a destroyed tree kept them all.
TEST(FeAtlas, NodeRectanglesGoBackToThePool) {
    auto& pool = FeRect::_pool();
    // The pool is stocked first so that the rectangles used below are drawn from it; the count
    // before and after then shows whether all of them came back.
    pool.preAllocate(64);
    int32_t before = pool.get_length();
    {
        FeAtlas atlas("a", false, 1, true);
        // The widths run from 7 to 62 and the heights from 30 down to 8, which makes the atlas
        // cut, turn and grow in different ways. The calls after the loop create and drop nodes by
        // other routes: a free strip, a clear, an oversized first picture, rounding and
        // destruction.
        for (int i = 0; i < 12; ++i)
            atlas.addNode(picture(7 + i * 5, 30 - i * 2), "p" + std::to_string(i));
        atlas.set_width(900);
        atlas.clear();
        atlas.addNode(picture(300, 300), "again");
        atlas.set_powerOfTwo(true);
        atlas.destroy();
    }
    EXPECT_EQ(pool.get_length(), before);
}

TEST(FeAtlas, ManyPicturesNeverOverlap) {
    FePoint max(4096, 4096);
    FeAtlas atlas("a", false, 1, true, nullptr, &max);
    // The sizes range from 3 to 52 by 2 to 41 in a fixed, scattered order, so a failure can be
    // repeated. The maximum of 4096 is raised so that none of the 60 pictures is refused.
    for (int i = 0; i < 60; ++i)
        atlas.addNode(picture(3 + (i * 37) % 50, 2 + (i * 53) % 40), "p" + std::to_string(i));
    const auto& nodes = atlas.get_nodes();
    ASSERT_EQ(nodes.size(), 60u);
    for (size_t i = 0; i < nodes.size(); ++i) {
        const FeRect& a = *nodes[i]->rect;
        EXPECT_LE(a.x + a.width, atlas.get_width());
        EXPECT_LE(a.y + a.height, atlas.get_height());
        for (size_t j = i + 1; j < nodes.size(); ++j) {
            const FeRect& b = *nodes[j]->rect;
            // Right and bottom edges are exclusive, so rectangles that merely touch count as
            // apart. One separating direction is enough.
            bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
                         b.y + b.height <= a.y;
            EXPECT_TRUE(apart) << i << " and " << j;
        }
    }
}

// Nodes are listed in the order they were packed, so the keys show how a batch was sorted.
std::vector<std::string> packedKeys(const FeAtlas& atlas) {
    std::vector<std::string> keys;
    for (const auto& node : atlas.get_nodes())
        keys.push_back(node->key);
    return keys;
}

TEST(FeAtlas, BatchPacksWidestFirstWithoutRotation) {
    FeAtlas atlas("a");
    EXPECT_EQ(atlas.addNodes({picture(10, 40), picture(30, 10), picture(30, 20)}, {"tall", "low", "mid"}),
              &atlas);
    // Two pictures are 30 wide, and the taller of them goes first. The 10 x 40 picture comes last
    // despite its larger area compared with the 30 x 10 one.
    EXPECT_EQ(packedKeys(atlas), (std::vector<std::string>{"mid", "low", "tall"}));
}

TEST(FeAtlas, BatchPacksLargestAreaFirstWithRotation) {
    FeAtlas atlas("a", false, 1, true);
    atlas.addNodes({picture(10, 40), picture(30, 10), picture(30, 20)}, {"tall", "low", "mid"});
    // The areas are 600, 400 and 300. When turning is allowed the width says little, so the order
    // of the last two pictures is the reverse of the one without rotation.
    EXPECT_EQ(packedKeys(atlas), (std::vector<std::string>{"mid", "tall", "low"}));
}

TEST(FeAtlas, BatchWithUnequalListsPacksNothing) {
    FeAtlas atlas("a");
    // Even the first pair, which does have a key, is not packed, and null replaces the usual
    // pointer to the atlas.
    EXPECT_EQ(atlas.addNodes({picture(10, 40), picture(30, 10)}, {"only"}), nullptr);
    EXPECT_TRUE(atlas.get_nodes().empty());
}

TEST(FeAtlas, QueueIsPackedSortedAndThenDropped) {
    FePoint max(64, 64);
    FeAtlas atlas("a", false, 1, false, nullptr, &max);
    // Both calls return the atlas, which allows the chain. Nothing is packed yet: a picture 200
    // wide is accepted here although the atlas may not exceed 64.
    atlas.createQueue()->addToQueue(picture(5, 5), "small")->addToQueue(picture(200, 5), "tooWide");
    atlas.addToQueue(picture(20, 20), "big");
    EXPECT_EQ(atlas._tempStorage->size(), 3u);
    atlas.generateFromQueue();
    EXPECT_FALSE(atlas._tempStorage.has_value());
    // The picture that fits nowhere is skipped without stopping the batch.
    EXPECT_EQ(packedKeys(atlas), (std::vector<std::string>{"big", "small"}));
}

TEST(FeAtlas, ExportListsEveryPictureInLibGdxText) {
    FeAtlas atlas("sheet");
    atlas.addNode(picture(100, 50), "pic");
    // The text is compared character by character, including the uneven indentation. The size is
    // that of the node, border included: 101 x 51 for a 100 x 50 picture.
    EXPECT_EQ(atlas.getLibGdxData(),
              "\nsheet\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\npic\n"
              "  rotate: false\n  xy: 0, 0\nsize: 101, 51\norig: 101, 51\n  offset: 0, 0\n"
              "  index: -1\n");
}

TEST(FeAtlas, ExportReadsBackWithTheBorderIncluded) {
    FeAtlas atlas("sheet", false, 1, true);
    atlas.addNode(picture(120, 10), "wide");
    atlas.addNode(picture(10, 5), "turned");
    std::vector<FeAtlasDescription::Entry> entries;
    // The reader hands over one entry per region through the callback, in the order of the text,
    // which is the packing order.
    FeAtlasDescription::readLibGdx(atlas.getLibGdxData(),
                                   [&entries](const FeAtlasDescription::Entry& e) { entries.push_back(e); });
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "wide");
    EXPECT_EQ(entries[0].width, 121);
    EXPECT_EQ(entries[0].height, 11);
    EXPECT_EQ(entries[0].sourceWidth, 121);
    EXPECT_EQ(entries[0].angle, 0);
    // The turned node (121, 0, 6, 11) is written as an upright 11 x 6 region and comes back turned.
    EXPECT_EQ(entries[1].angle, 90);
    EXPECT_EQ(entries[1].x, 121);
    // Width and height describe the region as it lies in the bitmap, 6 x 11, while the source size
    // is the upright 11 x 6.
    EXPECT_EQ(entries[1].width, 6);
    EXPECT_EQ(entries[1].height, 11);
    EXPECT_EQ(entries[1].sourceWidth, 11);
    EXPECT_EQ(entries[1].sourceHeight, 6);
}

} // namespace
