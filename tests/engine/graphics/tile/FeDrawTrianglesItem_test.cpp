/*
 * Exercises the batch that collects triangles and quads into flat arrays before they are drawn.
 * Each add appends vertices, texture coordinates, indices and, for a coloured batch, colours, and
 * moves the matching position counters along. These arrays must stay in step: indices are shifted
 * by the vertices already stored, and geometry outside the camera must leave nothing behind. The
 * last test follows the data through a camera, from queued triangles to a single platform draw
 * call.
 */
#include "engine/graphics/tile/FeDrawTrianglesItem.h"

#include "engine/graphics/FeTilesheet.h"
#include "engine/graphics/frames/FeFrame.h"
#include "engine/graphics/frames/FeImageFrame.h"
#include "engine/math/FeMatrix.h"
#include "engine/objects/FeCamera.h"
#include "platform/display/Sprite.h"
#include "platform/drawing/Graphics.h"
#include "tests/engine/objects/FeSpriteFixture.h"

namespace {

using namespace feather;
using qvtest::SpriteTest;

// Offers a fresh batch and one right-angled triangle spanning 10 to 20 on both axes. Vertices and
// texture coordinates are flat pairs, so three vertices take six numbers in each array.
class FeDrawTrianglesItemTest : public SpriteTest {
protected:
    FeDrawTrianglesItem item;
    const std::vector<double> triangle = {10, 10, 20, 10, 10, 20};
    const std::vector<int> indices = {0, 1, 2};
    const std::vector<double> uv = {0, 0, 1, 0, 0, 1};
};

TEST_F(FeDrawTrianglesItemTest, TrianglesAreMovedByThePositionAndBounded) {
    item.addTriangles(triangle, indices, uv, nullptr, FePoint::weak(5, 5));
    EXPECT_EQ(item.vertices, (std::vector<double>{15, 15, 25, 15, 15, 25}));
    EXPECT_EQ(item.bounds->x, 15);
    EXPECT_EQ(item.bounds->y, 15);
    EXPECT_EQ(item.bounds->width, 10);
    EXPECT_EQ(item.bounds->height, 10);
    EXPECT_EQ(item.indices, (std::vector<int>{0, 1, 2}));
    // The position counters count array entries, not vertices: 3 vertices at 2 numbers each give
    // 6.
    EXPECT_EQ(item.verticesPosition, 6);
    EXPECT_EQ(item.indicesPosition, 3);
    EXPECT_EQ(item.get_numVertices(), 3);
    EXPECT_EQ(item.get_numTriangles(), 1);
    item.addTriangles(triangle, indices, uv, nullptr, FePoint::weak(5, 5));
    // The second triangle's indices 0, 1, 2 are raised by the 3 vertices already stored. Without
    // that shift they would draw the first triangle twice.
    EXPECT_EQ(item.indices, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(item.uvtData.size(), 12u);
}

TEST_F(FeDrawTrianglesItemTest, TrianglesOutsideTheCameraAreDropped) {
    // The view covers x 100 to 150. The triangle spans 10 to 20 as it stands and 90 to 100 when
    // moved by 80, so neither overlaps. Moved by 81 it reaches 101 and is kept.
    FeRect* view = FeRect::get(100, 0, 50, 50);
    item.addTriangles(triangle, indices, uv, nullptr, nullptr, view);
    // A box that ends exactly on the camera's left edge does not overlap it.
    item.addTriangles(triangle, indices, uv, nullptr, FePoint::weak(80, 0), view);
    EXPECT_TRUE(item.vertices.empty());
    EXPECT_TRUE(item.indices.empty());
    EXPECT_TRUE(item.uvtData.empty());
    // The counter must stay at 0 too, or the next triangle would be written after a gap.
    EXPECT_EQ(item.verticesPosition, 0);
    item.addTriangles(triangle, indices, uv, nullptr, FePoint::weak(81, 0), view);
    EXPECT_EQ(item.get_numTriangles(), 1);
    view->put();
}

TEST_F(FeDrawTrianglesItemTest, ColouredBatchTakesOneColourPerVertex) {
    item.colored = true;
    std::vector<int32_t> colors = {static_cast<int32_t>(0xFFFF0000u)};
    item.addTriangles(triangle, indices, uv, &colors);
    // Only one colour is supplied for three vertices. The other two are filled with 0 so that the
    // colours stay aligned with the vertices.
    EXPECT_EQ(item.colors, (std::vector<int32_t>{static_cast<int32_t>(0xFFFF0000u), 0, 0}));
    EXPECT_EQ(item.colorsPosition, 3);
}

TEST_F(FeDrawTrianglesItemTest, QuadIsTwoTrianglesOfTheFrame) {
    auto graphic = FeGraphic::fromRectangle(16, 8, 0xFFFFFFFFu);
    auto frame = graphic->get_imageFrame()->get_frame();
    // A triangle goes in first so that the quad's indices have to start at 3 and not at 0.
    item.addTriangles(triangle, indices, uv);
    item.addQuad(*frame, FeMatrix(), nullptr);
    std::vector<double> corners(item.vertices.begin() + 6, item.vertices.end());
    EXPECT_EQ(corners, (std::vector<double>{0, 0, 16, 0, 16, 8, 0, 8}));
    // The corners run clockwise from the top left as vertices 3 to 6. The two triangles share the
    // diagonal from 3 to 5, so four vertices serve six indices.
    EXPECT_EQ(std::vector<int>(item.indices.begin() + 3, item.indices.end()),
              (std::vector<int>{3, 4, 5, 5, 6, 3}));
    EXPECT_EQ(std::vector<double>(item.uvtData.begin() + 6, item.uvtData.end()),
              (std::vector<double>{0, 0, 1, 0, 1, 1, 0, 1}));
}

TEST_F(FeDrawTrianglesItemTest, ColouredQuadTakesTheTransformsMultipliers) {
    auto graphic = FeGraphic::fromRectangle(16, 8, 0xFFFFFFFFu);
    auto frame = graphic->get_imageFrame()->get_frame();
    item.colored = true;
    platform::ColorTransform transform(1, 0.5, 0, 0.25);
    item.addQuad(*frame, FeMatrix(), &transform);
    // Multipliers become bytes by scaling with 255 and rounding: 1 gives FF, 0.5 gives 127.5 and
    // so 80, 0 gives 00, and alpha 0.25 gives 63.75 and so 40. Alpha sits in the top byte, and all
    // four corners get the same value.
    EXPECT_EQ(item.colors, std::vector<int32_t>(4, static_cast<int32_t>(0x40FF8000u)));
    item.addQuad(*frame, FeMatrix(), nullptr);
    // Without a transform the corners are opaque white, so a coloured batch still has one entry
    // per vertex.
    EXPECT_EQ(item.colors.back(), static_cast<int32_t>(0xFFFFFFFFu));
    item.reset();
    EXPECT_EQ(item.get_numVertices(), 0);
    EXPECT_EQ(item.verticesPosition + item.indicesPosition + item.colorsPosition, 0);
    EXPECT_TRUE(item.colors.empty());
}

TEST_F(FeDrawTrianglesItemTest, CameraDrawsABatchInOnePlatformCall) {
    auto graphic = FeGraphic::fromRectangle(4, 4, 0xFFFF0000u);
    camera->canvas->graphics->clear();
    // The counter is static and outlives a single test, so it is zeroed before anything is
    // measured. Rendering with nothing queued must leave it at 0.
    FeTilesheet::_DRAWCALLS = 0;
    camera->render();
    EXPECT_EQ(FeTilesheet::_DRAWCALLS, 0);
    camera->drawTriangles(graphic, triangle, indices, uv);
    camera->drawTriangles(graphic, triangle, indices, uv, nullptr, FePoint::weak(30, 0));
    // Wholly outside the view: culled.
    camera->drawTriangles(graphic, triangle, indices, uv, nullptr, FePoint::weak(-100, 0));
    ASSERT_NE(camera->_headTriangles, nullptr);
    EXPECT_EQ(camera->_headTriangles->get_numTriangles(), 2);
    // Both heads are the same item because the two visible triangles share a graphic and were
    // merged into one batch.
    EXPECT_EQ(camera->_headOfDrawStack, camera->_headTriangles);
    camera->render();
    EXPECT_EQ(FeTilesheet::_DRAWCALLS, 1);
    EXPECT_EQ(camera->canvas->graphics->parts().size(), 1u);
    // Two triangles of three vertices each; the culled one adds none.
    EXPECT_EQ(camera->canvas->graphics->vertices().size(), 6u);
    camera->clearDrawStack();
    EXPECT_EQ(camera->_headTriangles, nullptr);
}

} // namespace
