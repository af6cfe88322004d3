// A colour transform's offsets reach the picture of sprites, tile maps and triangle batches: each looks
// as the same object does drawn plainly from a copy of its picture with the transform applied on the CPU.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/base/FeG.h"
#include "engine/core/loop/FeState.h"
#include "engine/graphics/BitmapFrontEnd.h"
#include "engine/graphics/FeGraphic.h"
#include "engine/graphics/frames/FeFrame.h"
#include "engine/graphics/frames/FeImageFrame.h"
#include "engine/graphics/tile/FeDrawTrianglesItem.h"
#include "engine/input/mouse/FeMouse.h"
#include "engine/math/FeMatrix.h"
#include "engine/objects/FeCamera.h"
#include "engine/objects/FeSprite.h"
#include "engine/tile/FeTilemap.h"
#include "platform/drawing/BitmapData.h"
#include "platform/drawing/ColorTransform.h"
#include "tests/support/EngineHarness.h"

namespace {

using namespace feather;

std::shared_ptr<platform::BitmapData> offsetsPicture() {
    auto b = std::make_shared<platform::BitmapData>(16, 16, true, 0xFF204080u);
    b->fillRect(platform::Rectangle(0, 0, 8, 16), 0x80FF8000u);
    b->fillRect(platform::Rectangle(8, 8, 8, 8), 0xFFFFFFFFu);
    b->fillRect(platform::Rectangle(4, 4, 4, 4), 0x20A0C0E0u);
    return b;
}

// Offsets only: a tile map makes its own multipliers from its colour and alpha.
const platform::ColorTransform OFFSETS_TRANSFORM(1, 1, 1, 1, 60, -40, 100, 30);

// Along the top, a sprite, a tile map of two cells and a triangle batch quad, all with the transform;
// below them the same three drawn plainly from the transformed copy.
class OffsetsState : public FeState {
public:
    std::shared_ptr<platform::BitmapData> picture = offsetsPicture();
    std::shared_ptr<platform::BitmapData> transformed;
    std::shared_ptr<FeGraphic> graphic, transformedGraphic;

    void create() override {
        FeG::camera->bgColor = 0xFF406080u;
        FeG::mouse->set_visible(false);
        transformed = picture->clone();
        transformed->colorTransform(transformed->rect, OFFSETS_TRANSFORM);
        addSprite(picture, 10, 10, true);
        addSprite(transformed, 10, 40, false);
        addMap(picture, 60, 10, true);
        addMap(transformed, 60, 40, false);
        graphic = FeG::bitmap->add(picture);
        transformedGraphic = FeG::bitmap->add(transformed);
    }
    void draw() override {
        FeState::draw();
        addQuad(graphic, 10, &OFFSETS_TRANSFORM);
        addQuad(transformedGraphic, 40, nullptr);
    }

private:
    void addSprite(const std::shared_ptr<platform::BitmapData>& pixels, double x, double y, bool tinted) {
        auto sprite = std::make_shared<FeSprite>(x, y);
        sprite->set_pixels(pixels);
        const auto& t = OFFSETS_TRANSFORM;
        if (tinted)
            sprite->setColorTransform(1, 1, 1, 1, static_cast<int32_t>(t.redOffset),
                                      static_cast<int32_t>(t.greenOffset), static_cast<int32_t>(t.blueOffset),
                                      static_cast<int32_t>(t.alphaOffset));
        add(sprite);
    }
    void addMap(const std::shared_ptr<platform::BitmapData>& pixels, double x, double y, bool tinted) {
        // Tile 1 of the sheet is the picture; cell index 0 is never drawn.
        auto sheet = std::make_shared<platform::BitmapData>(32, 16, true, 0xFF000000u);
        sheet->copyPixels(pixels, pixels->rect, platform::Point(16, 0));
        auto map = std::make_shared<FeTilemap>();
        map->loadMapFrom2DArray({{1, 1}}, sheet, 16, 16);
        if (tinted) *map->colorTransform = OFFSETS_TRANSFORM;
        map->set_x(x);
        map->set_y(y);
        add(map);
    }
    void addQuad(const std::shared_ptr<FeGraphic>& from, double y,
                 const platform::ColorTransform* transform) {
        FeDrawTrianglesItem* batch = FeG::camera->startTrianglesBatch(from, false, true);
        FeMatrix at(1, 0, 0, 1, 110, y);
        batch->addQuad(*from->get_imageFrame()->get_frame(), at, transform);
    }
};

TEST(FeColorOffsetsDrawn, SpritesTilesAndTrianglesShowTheOffsets) {
    auto harness = qvtest::EngineHarness::bootEngine([] { return std::make_shared<OffsetsState>(); });
    harness->step(2);
    auto frame = harness->frame();
    int worst = 0, shown = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 140; ++x) {
            const uint32_t a = frame->getPixel32(x, 8 + y), b = frame->getPixel32(x, 38 + y);
            if (a != 0xFF406080u) ++shown;
            for (int shift : {0, 8, 16})
                worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                                 static_cast<int>((b >> shift) & 0xFF)));
        }
    EXPECT_LE(worst, 1);
    EXPECT_GE(shown, 4 * 16 * 16); // all four pictures are there
    // The offsets really changed the picture: its opaque white corner reads as the transform makes it.
    EXPECT_EQ(frame->getPixel32(10 + 12, 10 + 12), OFFSETS_TRANSFORM.apply(0xFFFFFFFFu) | 0xFF000000u);
    EXPECT_EQ(frame->getPixel32(10 + 12, 10 + 12), 0xFFFFD7FFu);
}

} // namespace
