// A colour transform's offsets reach the picture of sprites, tile maps and triangle batches, as a
// software reference works them out pixel by pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/FeG.h"
#include "engine/core/FeState.h"
#include "engine/graphics/BitmapFrontEnd.h"
#include "engine/graphics/FeGraphic.h"
#include "engine/graphics/frames/FeFrame.h"
#include "engine/graphics/frames/FeImageFrame.h"
#include "engine/graphics/tile/FeDrawTrianglesItem.h"
#include "engine/math/FeMatrix.h"
#include "engine/objects/FeCamera.h"
#include "engine/objects/FeSprite.h"
#include "engine/tile/FeTilemap.h"
#include "platform/BitmapData.h"
#include "platform/ColorTransform.h"
#include "tests/support/GameHarness.h"

namespace {

using namespace feather;

constexpr uint32_t OFFSETS_BACKGROUND = 0xFF406080u;

std::shared_ptr<platform::BitmapData> offsetsPicture() {
    auto b = std::make_shared<platform::BitmapData>(16, 16, true, 0xFF204080u);
    b->fillRect(platform::Rectangle(0, 0, 8, 16), 0x80FF8000u);
    b->fillRect(platform::Rectangle(8, 8, 8, 8), 0xFFFFFFFFu);
    return b;
}

const platform::ColorTransform OFFSETS_TRANSFORM(0.5, 1, 1, 1, 60, -40, 100, 0);

// A sprite at (10, 10), a tile map of two cells at (60, 10) and a triangle batch quad at (110, 10), all of
// one picture with one colour transform.
class OffsetsState : public FeState {
public:
    std::shared_ptr<platform::BitmapData> picture = offsetsPicture();
    std::shared_ptr<FeGraphic> graphic;
    void create() override {
        FeG::camera->bgColor = OFFSETS_BACKGROUND;
        auto sprite = std::make_shared<FeSprite>(10, 10);
        sprite->set_pixels(picture);
        const auto& t = OFFSETS_TRANSFORM;
        sprite->setColorTransform(t.redMultiplier, t.greenMultiplier, t.blueMultiplier, t.alphaMultiplier,
                                  static_cast<int32_t>(t.redOffset), static_cast<int32_t>(t.greenOffset),
                                  static_cast<int32_t>(t.blueOffset), static_cast<int32_t>(t.alphaOffset));
        add(sprite);
        // Tile 1 of the sheet is the picture; cell index 0 is never drawn.
        auto sheet = std::make_shared<platform::BitmapData>(32, 16, true, 0xFF000000u);
        sheet->copyPixels(picture, picture->rect, platform::Point(16, 0));
        auto map = std::make_shared<FeTilemap>();
        map->loadMapFrom2DArray({{1, 1}}, sheet, 16, 16);
        *map->colorTransform = OFFSETS_TRANSFORM;
        map->set_x(60);
        map->set_y(10);
        add(map);
        graphic = FeG::bitmap->add(picture);
    }
    void draw() override {
        FeState::draw();
        FeDrawTrianglesItem* batch = FeG::camera->startTrianglesBatch(graphic, false, true);
        FeMatrix at(1, 0, 0, 1, 110, 10);
        batch->addQuad(*graphic->get_imageFrame()->frame, at, &OFFSETS_TRANSFORM);
    }
};

uint32_t offsetsOver(uint32_t src, uint32_t dst) {
    const int a = static_cast<int>(src >> 24);
    uint32_t out = 0xFF000000u;
    for (int shift : {0, 8, 16}) {
        const int s = static_cast<int>((src >> shift) & 0xFF), d = static_cast<int>((dst >> shift) & 0xFF);
        out |= static_cast<uint32_t>((s * a + d * (255 - a) + 127) / 255) << shift;
    }
    return out;
}

int offsetsWorst(uint32_t a, uint32_t b) {
    int worst = 0;
    for (int shift : {0, 8, 16})
        worst = std::max(
            worst, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return worst;
}

TEST(FeColorOffsetsDrawn, SpritesTilesAndTrianglesShowTheOffsets) {
    auto state = std::make_shared<OffsetsState>();
    auto harness = qvtest::GameHarness::bootEngine([state] { return state; });
    harness->step(2);
    const int lefts[] = {10, 60, 76, 110};
    for (int left : lefts) {
        int worst = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const uint32_t expected = offsetsOver(
                    OFFSETS_TRANSFORM.apply(state->picture->getPixel32(x, y)), OFFSETS_BACKGROUND);
                worst = std::max(worst, offsetsWorst(harness->pixel(left + x, 10 + y), expected));
            }
        EXPECT_LE(worst, 1) << "the picture at x " << left;
    }
    // Beside them the background is untouched.
    EXPECT_EQ(harness->pixel(40, 40), OFFSETS_BACKGROUND);
}

} // namespace
