/*
 * Checks the size of the buffer a tilemap keeps for a camera, when that buffer is marked dirty or
 * rebuilt, and the scroll limits a map gives to a camera that follows it. The parameterised cases
 * build a buffer directly. The refresh test goes through a map and its camera list, where
 * refreshBuffers must run first so that there is a buffer for later loads and scale changes to
 * resize.
 */
#include "engine/tile/FeTilemapBuffer.h"

#include <gtest/gtest.h>

#include "TilemapFixtures.h"
#include "engine/objects/FeCamera.h"

using namespace feather;

struct ColumnCase {
    const char* name;
    int cameraWidth;
    int32_t tileWidth;
    double scale;
    int32_t widthInTiles;
    int32_t columns;
    double width;
};

class BufferColumns : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(BufferColumns, FitTheViewPlusOneCappedByTheMap) {
    const auto& c = GetParam();
    auto camera = FeCamera::create(0, 0, c.cameraWidth, c.cameraWidth);
    FeTilemapBuffer buffer(c.tileWidth, c.tileWidth, c.widthInTiles, c.widthInTiles, camera, c.scale,
                           c.scale);
    EXPECT_EQ(buffer.columns, c.columns);
    EXPECT_DOUBLE_EQ(buffer.width, c.width);
    EXPECT_EQ(buffer.rows, c.columns);
    EXPECT_TRUE(buffer.dirty);
    camera->destroy();
}

// Columns are the camera width over the scaled tile width, rounded up, plus one, then capped by
// the map. PartialTile: 100 / 16 = 6.25 gives 7 + 1 = 8. Scaled: 100 / 32 gives 4 + 1 = 5, which
// is 160 wide. TruncatedWidth: 3 * 12.5 = 37.5 becomes 37. A negative map size, a zero tile or a
// zero scale must end in 0 columns.
INSTANTIATE_TEST_SUITE_P(Cases, BufferColumns,
                         ::testing::Values(ColumnCase{"WideMap", 640, 16, 1, 100, 41, 656},
                                           ColumnCase{"NarrowMap", 640, 16, 1, 30, 30, 480},
                                           ColumnCase{"PartialTile", 100, 16, 1, 100, 8, 128},
                                           ColumnCase{"Scaled", 100, 16, 2, 100, 5, 160},
                                           ColumnCase{"TruncatedWidth", 100, 10, 1.25, 3, 3, 37},
                                           ColumnCase{"NegativeMap", 100, 16, 1, -4, 0, 0},
                                           ColumnCase{"ZeroTile", 100, 0, 1, 10, 0, 0},
                                           ColumnCase{"ZeroScale", 100, 16, 0, 10, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BufferPixelPerfect, OwnSettingWinsOverTheCamera) {
    auto camera = FeCamera::create(0, 0, 100, 100);
    camera->pixelPerfectRender = true;
    FeTilemapBuffer buffer(16, 16, 10, 10, camera);
    EXPECT_TRUE(buffer.isPixelPerfectRender(camera));
    // Until the buffer has a setting of its own the camera's value counts; once set, even to
    // false, its own takes precedence.
    buffer.pixelPerfectRender = false;
    EXPECT_FALSE(buffer.isPixelPerfectRender(camera));
    buffer.fill();
    buffer.destroy();
    EXPECT_EQ(buffer.pixels, nullptr);
    camera->destroy();
}

TEST(BufferRefresh, ReloadWithOtherDimensionsRebuildsBuffers) {
    auto camera = FeCamera::create(0, 0, 100, 100);
    auto cameras = std::make_shared<FeCameraList>(FeCameraList{camera});
    auto map = tiletest::mapOf(std::vector<std::vector<int32_t>>(3, std::vector<int32_t>(3, 1)));
    map->set_cameras(cameras);
    map->refreshBuffers();
    ASSERT_EQ(map->_buffers.size(), 1u);
    EXPECT_EQ(map->_buffers[0]->columns, 3);
    map->setDirty(false);
    map->_buffers[0]->dirty = false;
    // The argument is not the value handed to the buffers: even with false, a dirty flag cleared
    // by hand comes back as true.
    map->setDirty(false);
    EXPECT_TRUE(map->_buffers[0]->dirty);

    map->loadMapFrom2DArray(std::vector<std::vector<int32_t>>(20, std::vector<int32_t>(20, 1)),
                            tiletest::sheet(4));
    EXPECT_TRUE(map->_checkBufferChanges);
    map->refreshBuffers();
    EXPECT_EQ(map->_buffers[0]->columns, 8);
    // The new scale reaches the buffer at once, with no further refreshBuffers: 100 / 32 rounds up
    // to 4, plus one is 5.
    map->scale->set_x(2);
    EXPECT_EQ(map->_buffers[0]->columns, 5);
    map->destroy();
    camera->destroy();
}

TEST(TilemapFollow, BorderKeepsTheScrollInsideTheMap) {
    auto camera = FeCamera::create(0, 0, 100, 100);
    auto map = tiletest::mapOf(std::vector<std::vector<int32_t>>(10, std::vector<int32_t>(20, 1)));
    // The map is 320 by 160. A border of one 16-pixel tile insets both ends, so x runs from 16 to
    // 320 - 16 = 304 and y from 16 to 160 - 16 = 144.
    map->follow(camera, 1, false);
    EXPECT_EQ(camera->minScrollX, 16);
    EXPECT_EQ(camera->maxScrollX, 16 + 288);
    EXPECT_EQ(camera->minScrollY, 16);
    EXPECT_EQ(camera->maxScrollY, 16 + 128);
    camera->destroy();
}
