/*
 * Draws tilemaps through the tile renderer and checks what lands on each camera's draw stack: how
 * many quads, in how many batches, and with which numbers. The fixture switches FeG to tile
 * rendering, registers a 64 by 16 picture, and builds maps that share its camera list. A draw
 * first brings the map's buffers up to date, then clamps the visible range to the grid and queues
 * quads. Draw stacks keep their items between draws, so tests that draw twice clear the stack
 * before counting again. The last tests turn single cells into sprites.
 */
#include <gtest/gtest.h>

#include "engine/core/base/FeG.h"
#include "engine/core/base/SignalFrontEnd.h"
#include "engine/graphics/frames/FeImageFrame.h"
#include "engine/graphics/tile/FeDrawTilesItem.h"
#include "engine/tile/FeTilemap.h"
#include "platform/drawing/BitmapData.h"
#include "tests/engine/objects/FeSpriteFixture.h"

using namespace feather;

namespace {

using Rows = std::vector<std::vector<int32_t>>;

Rows filled(int columns, int rows, int32_t index = 1) {
    return Rows(static_cast<std::size_t>(rows),
                std::vector<int32_t>(static_cast<std::size_t>(columns), index));
}

class TilemapDraw : public qvtest::SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        FeG::renderTile = true;
        FeG::renderBlit = false;
        library->pictures["tiles.png"] = std::make_shared<platform::BitmapData>(64, 16, true, 0xFF808080u);
    }
    std::shared_ptr<FeTilemap> map(const Rows& rows) {
        auto m = std::make_shared<FeTilemap>();
        m->loadMapFrom2DArray(rows, std::string("tiles.png"), 16, 16);
        m->set_cameras(cameras);
        maps.push_back(m);
        return m;
    }
    // The maps go first, while the cameras and the library they were built with are still in
    // place; the base class takes those down afterwards.
    void TearDown() override {
        for (auto& m : maps)
            m->destroy();
        SpriteTest::TearDown();
    }
    // Counts the tiles over the whole list of batches, so the result does not depend on how a draw
    // splits its quads.
    int quads() const {
        int n = 0;
        for (auto* b : batches())
            n += b->get_numTiles();
        return n;
    }
    std::vector<std::shared_ptr<FeTilemap>> maps;
};

} // namespace

TEST_F(TilemapDraw, CourtAtFullSizeDrawsItsVisibleTilesInOneBatchPerCamera) {
    camera->destroy();
    camera = FeCamera::create(0, 0, 1920, 1080, 1);
    auto second = FeCamera::create(0, 0, 640, 360, 1);
    cameras->assign({camera, second});
    // 120 by 68 tiles are 1920 by 1088, so the first camera sees the whole court: 1080 / 16 rounds
    // up to 68 rows, and the extra row is capped by the map. Clearing every third of 120 cells in
    // one row removes 40 quads.
    Rows court = filled(120, 68);
    for (int c = 0; c < 120; c += 3)
        court[34][static_cast<std::size_t>(c)] = 0; // empty cells are never drawn
    auto m = map(court);
    // 100 / 16 = 6.25 gives first column 6, and 50 / 16 = 3.125 gives first row 3. The view holds
    // 640 / 16 + 1 = 41 columns and 23 + 1 = 24 rows. Row 34 with its gaps lies below rows 3 to
    // 26, so no quad is missing here.
    second->scroll->set(100, 50);
    m->draw();
    ASSERT_EQ(batches().size(), 1u);
    EXPECT_EQ(batches()[0]->get_numTiles(), 120 * 68 - 40);
    // The small camera sees 41 by 24 cells from column 6, row 3.
    int secondQuads = 0, secondBatches = 0;
    for (FeDrawBaseItem* b = second->_headOfDrawStack; b != nullptr; b = b->next, ++secondBatches)
        secondQuads += static_cast<FeDrawTilesItem*>(b)->get_numTiles();
    EXPECT_EQ(secondBatches, 1);
    EXPECT_EQ(secondQuads, 41 * 24);
    EXPECT_DOUBLE_EQ(m->_buffers[1]->x, 6 * 16);
    EXPECT_DOUBLE_EQ(m->_buffers[1]->y, 3 * 16);
    EXPECT_FALSE(m->_buffers[1]->dirty);
    second->destroy();
}

TEST_F(TilemapDraw, RangeStaysInsideTheMap) {
    auto m = map(filled(100, 100));
    camera->scroll->set(-500, -500);
    m->draw();
    EXPECT_DOUBLE_EQ(m->_buffers[0]->x, 0);
    EXPECT_DOUBLE_EQ(m->_buffers[0]->y, 0);
    camera->clearDrawStack();
    camera->scroll->set(100000, 100000);
    m->draw();
    // The buffer is 41 by 31 cells, so the furthest first cell is column 59 and row 69. Clamping
    // the start rather than cutting the range keeps the full 41 * 31 quads.
    EXPECT_DOUBLE_EQ(m->_buffers[0]->x, (100 - 41) * 16);
    EXPECT_DOUBLE_EQ(m->_buffers[0]->y, (100 - 31) * 16);
    EXPECT_EQ(quads(), 41 * 31);
}

TEST_F(TilemapDraw, QuadsCarryScaleHackAndPixelPerfectPosition) {
    auto m = map(filled(3, 1));
    camera->totalScaleX = 2;
    // The total scale enters the hack's divisor: 1 + 1 / (16 * 2) = 1.03125. The tiles overlap by
    // half a pixel before the camera's scale, while their positions stay 16 apart.
    camera->totalScaleY = 2;
    m->pixelPerfectRender = true;
    m->set_x(10.6);
    m->draw();
    const auto& data = batches()[0]->drawData;
    EXPECT_DOUBLE_EQ(data[0], 10);       // tx: the map's position floored
    EXPECT_DOUBLE_EQ(data[11], 10 + 16); // the next tile: offset not rounded
    EXPECT_DOUBLE_EQ(data[6], 1.03125);  // a: scale plus 1 / (16 * 2)
    camera->clearDrawStack();
    m->useScaleHack = false;
    m->draw();
    EXPECT_DOUBLE_EQ(batches()[0]->drawData[6], 1);
}

TEST_F(TilemapDraw, TintMakesAColouredBatchWhiteDoesNot) {
    auto m = map(filled(2, 2));
    m->draw();
    EXPECT_FALSE(batches()[0]->colored);
    // Clears the stack so that batches()[0] is the tinted batch and not the white one from the
    // first draw.
    camera->clearDrawStack();
    m->set_color(0xFF0000);
    m->draw();
    EXPECT_TRUE(batches()[0]->colored);
}

TEST_F(TilemapDraw, HiddenCamerasGetNothingLaterCamerasGetBuffers) {
    auto m = map(filled(4, 4));
    camera->set_visible(false);
    m->draw();
    EXPECT_TRUE(batches().empty());
    // A hidden camera costs no buffer. The list may be empty or hold a null slot, so code that
    // walks _buffers has to allow for null.
    EXPECT_TRUE(m->_buffers.empty() || m->_buffers[0] == nullptr);
    camera->set_visible(true);
    auto later = FeCamera::create(0, 0, 32, 32, 1);
    cameras->push_back(later);
    m->draw();
    ASSERT_EQ(m->_buffers.size(), 2u);
    // 32 / 16 + 1 = 3 columns, below the map's 4. The buffer is made by the draw itself, though
    // the camera joined after the map was set up.
    EXPECT_EQ(m->_buffers[1]->columns, 3);
    later->destroy();
}

TEST_F(TilemapDraw, MapWithoutGraphicDrawsNothingAndKeepsItsRefreshPending) {
    FeTilemap empty;
    empty.set_cameras(cameras);
    empty._checkBufferChanges = true;
    empty.draw();
    EXPECT_TRUE(batches().empty());
    // The draw must leave before it clears the flag; otherwise the refresh would be lost for a
    // graphic loaded later.
    EXPECT_TRUE(empty._checkBufferChanges);
    EXPECT_TRUE(empty._buffers.empty());
}

TEST_F(TilemapDraw, ReloadWithFewerCellsNeverReadsPastTheData) {
    auto m = map(filled(60, 60));
    m->draw();
    EXPECT_EQ(m->_buffers[0]->columns, 41);
    // A smaller grid under the old buffer: the draw refreshes it first and stays inside.
    m->loadMapFrom2DArray(filled(5, 3), std::string("tiles.png"), 16, 16);
    camera->clearDrawStack();
    // 300 lies past the new map, which is 80 by 48. The start is clamped back to cell 0, so 5 * 3
    // = 15 quads are still drawn.
    camera->scroll->set(300, 300);
    m->draw();
    EXPECT_EQ(quads(), 15);
    // Even a buffer left stale by hand is kept inside the grid.
    m->_buffers[0]->columns = 41;
    m->_buffers[0]->rows = 31;
    // With the flag down the draw does not rebuild the buffer, so it has to cope with 41 by 31
    // cells over a 5 by 3 grid.
    m->_checkBufferChanges = false;
    camera->clearDrawStack();
    m->draw();
    EXPECT_EQ(quads(), 15);
}

TEST_F(TilemapDraw, ZeroScaleDrawsNothing) {
    auto m = map(filled(5, 5));
    // A zero scale makes the tile size on screen zero, which must end in no quads rather than a
    // division by zero.
    m->scale->set(0, 0);
    m->draw();
    EXPECT_EQ(quads(), 0);
}

TEST_F(TilemapDraw, TilesBelowTheDrawIndexAreNotDrawn) {
    auto m = std::make_shared<FeTilemap>();
    // The last argument is the draw index: of the tiles 0 to 3, those numbered 2 and 3 are drawn.
    m->loadMapFrom2DArray({{0, 1, 2, 3}}, std::string("tiles.png"), 16, 16, std::nullopt, 0, 2);
    m->set_cameras(cameras);
    maps.push_back(m);
    m->draw();
    EXPECT_EQ(quads(), 2);
}

TEST_F(TilemapDraw, TileToSpriteTakesTheCellsPictureAndPlace) {
    auto m = map(filled(5, 3));
    m->set_x(100);
    m->set_y(50);
    m->scale->set(2, 2);
    auto sprite = m->tileToSprite(3, 1);
    ASSERT_NE(sprite, nullptr);
    // The place uses the scaled tile size: 100 + 3 * 32 = 196 and 50 + 1 * 32 = 82. The cell is
    // then set to 0 by default.
    EXPECT_DOUBLE_EQ(sprite->x, 196);
    EXPECT_DOUBLE_EQ(sprite->y, 82);
    EXPECT_DOUBLE_EQ(sprite->scale->x, 2);
    EXPECT_EQ(m->getTile(3, 1), 0);
    // A replacement of -1 means that the cell keeps its tile, so the map still holds 1 there.
    auto kept = m->tileToSprite(0, 0, -1);
    EXPECT_EQ(m->getTile(0, 0), 1);
    sprite->destroy();
    kept->destroy();
}

TEST_F(TilemapDraw, TileToSpriteOfAnInvisibleTileIsAnEmptyTile) {
    auto m = std::make_shared<FeTilemap>();
    m->loadMapFrom2DArray({{0, 1}}, std::string("tiles.png"), 16, 16);
    maps.push_back(m);
    bool called = false;
    // A custom converter gets the properties before a sprite exists and may pass them on to the
    // default one. For a tile that is not drawn the graphic still has one frame, so the sprite
    // comes out one tile wide.
    auto sprite = m->tileToSprite(0, 0, 0, [&](TileSpriteProperties& p) {
        called = true;
        EXPECT_EQ(p.graphic->get_numFrames(), 1);
        return m->defaultTileToSprite(p);
    });
    EXPECT_TRUE(called);
    EXPECT_DOUBLE_EQ(sprite->get_width(), 16);
    sprite->destroy();
}
