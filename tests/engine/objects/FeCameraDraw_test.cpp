#include "engine/graphics/frames/FeFrame.h"
#include "engine/graphics/frames/FeImageFrame.h"
#include "engine/objects/FeCamera.h"
#include "platform/display/Sprite.h"
#include "platform/drawing/Graphics.h"
#include "platform/drawing/Tilesheet.h"
#include "tests/engine/objects/FeSpriteFixture.h"
#include "tests/support/AllocationCounter.h"

namespace {

using namespace feather;
using platform::BlendMode;
using qvtest::SpriteTest;

class FeCameraDrawTest : public SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        g = FeGraphic::fromRectangle(8, 8, 0xFFFFFFFFu);
        h = FeGraphic::fromRectangle(4, 4, 0xFFFFFFFFu);
    }
    FeFrame* frameOf(const std::shared_ptr<FeGraphic>& graphic) {
        return graphic->get_imageFrame()->get_frame().get();
    }
    void draw(const std::shared_ptr<FeGraphic>& graphic, const platform::ColorTransform* t = nullptr,
              std::optional<BlendMode> blend = std::nullopt, bool smooth = false) {
        camera->drawPixels(frameOf(graphic), nullptr, matrix, t, blend, smooth);
    }
    // A quad of the graphic whose record starts with x, so the platform's records tell the quads apart.
    void drawAt(const std::shared_ptr<FeGraphic>& graphic, double x, const platform::ColorTransform* t) {
        FeMatrix at{1, 0, 0, 1, x, 6};
        camera->drawPixels(frameOf(graphic), nullptr, at, t);
    }
    // The quads the platform was handed, in its order: the x of each and the sheet it is drawn from.
    struct Handed {
        std::vector<double> xs;
        std::vector<const platform::Tilesheet*> sheets;
    };
    Handed renderFrame() {
        platform::Graphics& platformGraphics = *camera->canvas->graphics;
        platformGraphics.clear();
        camera->render();
        Handed handed;
        for (const auto& part : platformGraphics.parts()) {
            const size_t record = static_cast<size_t>(platform::Tilesheet::recordLength(part.flags));
            for (size_t at = part.first; at < part.first + part.count; at += record) {
                handed.xs.push_back(platformGraphics.tileData()[at]);
                handed.sheets.push_back(platformGraphics.sheetOf(part).get());
            }
        }
        return handed;
    }
    std::shared_ptr<FeGraphic> g, h;
    FeMatrix matrix{1, 0, 0, 1, 5, 6};
};

TEST_F(FeCameraDrawTest, ConsecutiveDrawsOfOneGraphicShareABatch) {
    draw(g);
    draw(g);
    ASSERT_EQ(batches().size(), 1u);
    EXPECT_EQ(batches()[0]->position, 22);
    EXPECT_EQ(batches()[0]->get_numTiles(), 2);
}

TEST_F(FeCameraDrawTest, OnlyTheLastBatchIsReused) {
    draw(g);
    draw(h);
    draw(g);
    auto list = batches();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]->graphics, g.get());
    EXPECT_EQ(list[1]->graphics, h.get());
    EXPECT_EQ(list[2]->graphics, g.get());
}

// A new batch takes its graphic from one of the last two batches when it is theirs, and from the graphic
// itself otherwise: each batch must still name the graphic that was drawn, whichever way it came.
TEST_F(FeCameraDrawTest, EachBatchNamesTheGraphicDrawnWhenPicturesTakeTurns) {
    auto k = FeGraphic::fromRectangle(2, 2, 0xFFFFFFFFu);
    const std::vector<std::vector<std::shared_ptr<FeGraphic>>> cases{
        {g, h, g, h, g},    // two pictures in turn: the one before last
        {g, h, k, g, h, k}, // three in turn: never among the last two
        {g, h, h, k, h, g}, // the last one and the one before it
        {h, g, k, k, g, h},
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        camera->clearDrawStack();
        const auto& drawn = cases[c];
        std::vector<std::shared_ptr<FeGraphic>> expected;
        for (const auto& graphic : drawn) {
            draw(graphic);
            if (expected.empty() || expected.back() != graphic) expected.push_back(graphic);
        }
        auto list = batches();
        ASSERT_EQ(list.size(), expected.size()) << "case " << c;
        for (size_t i = 0; i < list.size(); ++i)
            EXPECT_EQ(list[i]->graphics, expected[i].get()) << "case " << c << ", batch " << i;
    }
}

TEST_F(FeCameraDrawTest, ColourBlendAndSmoothingSeparateBatches) {
    platform::ColorTransform red(1, 0, 0, 1);
    platform::ColorTransform neutral;
    draw(g);
    draw(g, &red);
    draw(g, &neutral);
    EXPECT_EQ(batches().size(), 3u);
    draw(g, nullptr, BlendMode::NORMAL);
    EXPECT_EQ(batches().size(), 3u);
    draw(g, nullptr, BlendMode::ADD);
    EXPECT_EQ(batches().size(), 4u);
    draw(g, nullptr, BlendMode::ADD, true);
    EXPECT_EQ(batches().size(), 5u);
    EXPECT_TRUE(batches()[1]->colored);
    EXPECT_EQ(batches()[3]->blending, 0x10000);
}

TEST_F(FeCameraDrawTest, RecordsCarryElevenOrFourteenValues) {
    platform::ColorTransform half(1, 1, 1, 0.5);
    draw(g, &half);
    const auto& plain = batches()[0]->drawData;
    EXPECT_EQ(batches()[0]->position, 11);
    std::vector<double> want{5, 6, 0, 0, 8, 8, 1, 0, 0, 1, 0.5};
    EXPECT_EQ(std::vector<double>(plain.begin(), plain.begin() + 11), want);
    platform::ColorTransform tint(0.25, 0.5, 0.75, 1);
    draw(h, &tint);
    const auto& coloured = batches()[1]->drawData;
    EXPECT_EQ(batches()[1]->position, 14);
    EXPECT_DOUBLE_EQ(coloured[10], 0.25);
    EXPECT_DOUBLE_EQ(coloured[11], 0.5);
    EXPECT_DOUBLE_EQ(coloured[12], 0.75);
    EXPECT_DOUBLE_EQ(coloured[13], 1);
}

TEST_F(FeCameraDrawTest, RenderHandsEachBatchToThePlatformOnce) {
    FeTilesheet::_DRAWCALLS = 0;
    platform::ColorTransform tint(0.5, 1, 1, 1);
    draw(g, &tint, BlendMode::MULTIPLY);
    draw(h, nullptr, BlendMode::SCREEN);
    camera->canvas->graphics->clear();
    camera->render();
    EXPECT_EQ(FeTilesheet::_DRAWCALLS, 2);
    const auto& parts = camera->canvas->graphics->parts();
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].flags, 0x2003C);
    EXPECT_EQ(parts[1].flags, 0x40038);
    EXPECT_FALSE(parts[0].smooth);
    camera->antialiasing = true;
    camera->canvas->graphics->clear();
    camera->render();
    EXPECT_TRUE(camera->canvas->graphics->parts()[0].smooth);
}

TEST_F(FeCameraDrawTest, ClearedBatchesAreReusedOldestFirstAndKeepOnlyNewData) {
    draw(g);
    draw(g);
    draw(g);
    draw(h);
    auto first = batches()[0];
    camera->clearDrawStack();
    EXPECT_EQ(camera->_headOfDrawStack, nullptr);
    EXPECT_EQ(camera->_headTiles, nullptr);
    EXPECT_EQ(camera->_currentDrawItem, nullptr);
    draw(h);
    EXPECT_EQ(batches()[0], first);
    EXPECT_EQ(first->position, 11);
    FeTilesheet::_DRAWCALLS = 0;
    camera->canvas->graphics->clear();
    camera->render();
    EXPECT_EQ(camera->canvas->graphics->tileData().size(), 11u);
}

TEST_F(FeCameraDrawTest, EmptyBatchMakesNoCall) {
    FeTilesheet::_DRAWCALLS = 0;
    camera->startQuadBatch(g, false);
    camera->render();
    EXPECT_EQ(FeTilesheet::_DRAWCALLS, 0);
}

TEST_F(FeCameraDrawTest, BlendFlags) {
    EXPECT_EQ(FeDrawBaseItem::blendToInt(std::nullopt), 0);
    EXPECT_EQ(FeDrawBaseItem::blendToInt(BlendMode::NORMAL), 0);
    EXPECT_EQ(FeDrawBaseItem::blendToInt(BlendMode::LAYER), 0);
    EXPECT_EQ(FeDrawBaseItem::blendToInt(BlendMode::ADD), 0x10000);
    EXPECT_EQ(FeDrawBaseItem::blendToInt(BlendMode::SUBTRACT), 0x80000);
}

TEST_F(FeCameraDrawTest, ADestroyedGraphicReachesNoPlatformCall) {
    draw(g);
    FeG::bitmap->clearCache();
    FeTilesheet::_DRAWCALLS = 0;
    camera->render();
    EXPECT_EQ(FeTilesheet::_DRAWCALLS, 0);
}

// Pictures taking turns, runs of one picture and tinted quads (longer records) among plain ones: the
// platform gets every quad once, in the order drawn, each from its own picture, frame after frame.
TEST_F(FeCameraDrawTest, QuadsReachThePlatformInTheOrderDrawnWhateverTheirPicturesAndRecords) {
    auto k = FeGraphic::fromRectangle(2, 2, 0xFFFFFFFFu);
    platform::ColorTransform tint(0.5, 1, 1, 1);
    struct Quad {
        std::shared_ptr<FeGraphic> graphic;
        bool tinted;
    };
    const std::vector<std::vector<Quad>> cases{
        {{g, false}, {h, false}, {g, false}, {h, false}, {g, false}, {h, false}},
        {{g, false}, {g, false}, {h, false}, {k, false}, {k, false}, {g, false}},
        {{g, true}, {h, false}, {g, true}, {g, false}, {h, true}, {h, true}, {k, false}},
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        for (int frame = 0; frame < 2; ++frame) {
            camera->clearDrawStack();
            Handed want;
            for (size_t i = 0; i < cases[c].size(); ++i) {
                const Quad& quad = cases[c][i];
                drawAt(quad.graphic, static_cast<double>(100 * c + i), quad.tinted ? &tint : nullptr);
                want.xs.push_back(static_cast<double>(100 * c + i));
                want.sheets.push_back(quad.graphic->get_tilesheet().get());
            }
            Handed handed = renderFrame();
            EXPECT_EQ(handed.xs, want.xs) << "case " << c << ", frame " << frame;
            EXPECT_EQ(handed.sheets, want.sheets) << "case " << c << ", frame " << frame;
        }
    }
}

// A batch may take quads after a newer one has: its quads stay its own and ahead of the newer batch's.
TEST_F(FeCameraDrawTest, AnOlderBatchTakingMoreQuadsKeepsThemTogetherAndInItsPlace) {
    FeDrawTilesItem* older = camera->startQuadBatch(g, false);
    FeDrawTilesItem* newer = camera->startQuadBatch(h, false);
    FeMatrix at{1, 0, 0, 1, 1, 6};
    older->addQuad(*frameOf(g), at, nullptr);
    at.tx = 3;
    newer->addQuad(*frameOf(h), at, nullptr);
    at.tx = 2;
    older->addQuad(*frameOf(g), at, nullptr);
    at.tx = 4;
    newer->addQuad(*frameOf(h), at, nullptr);

    ASSERT_EQ(older->position, 22);
    EXPECT_DOUBLE_EQ(older->drawData[0], 1);
    EXPECT_DOUBLE_EQ(older->drawData[FeDrawTilesItem::RECORD], 2);
    ASSERT_EQ(newer->position, 22);
    EXPECT_DOUBLE_EQ(newer->drawData[0], 3);
    EXPECT_DOUBLE_EQ(newer->drawData[FeDrawTilesItem::RECORD], 4);
    Handed handed = renderFrame();
    EXPECT_EQ(handed.xs, (std::vector<double>{1, 2, 3, 4}));
}

// A batch made outside any camera keeps its quads in a store of its own, and draws them like any other.
TEST_F(FeCameraDrawTest, ABatchMadeOnItsOwnKeepsItsQuads) {
    FeDrawTilesItem batch;
    batch.graphics = g.get();
    FeMatrix at{1, 0, 0, 1, 1, 6};
    batch.addQuad(*frameOf(g), at, nullptr);
    at.tx = 2;
    batch.addQuad(*frameOf(g), at, nullptr);
    ASSERT_EQ(batch.position, 22);
    EXPECT_DOUBLE_EQ(batch.drawData[0], 1);
    EXPECT_DOUBLE_EQ(batch.drawData[FeDrawTilesItem::RECORD], 2);
    camera->canvas->graphics->clear();
    batch.render(*camera);
    ASSERT_EQ(camera->canvas->graphics->parts().size(), 1u);
    EXPECT_EQ(camera->canvas->graphics->tileData(),
              std::vector<double>(batch.drawData.begin(), batch.drawData.end()));
}

// A reset batch keeps its list: one quad overwrites the front of what it held, the rest stays, and only
// the new quad reaches the platform.
TEST_F(FeCameraDrawTest, AResetBatchKeepsItsValuesAndDrawsOnlyItsNewQuad) {
    FeDrawTilesItem batch;
    FeMatrix at{1, 0, 0, 1, 1, 6};
    batch.addQuad(*frameOf(g), at, nullptr);
    at.tx = 2;
    batch.addQuad(*frameOf(g), at, nullptr);
    for (int i = 0; i < 8; ++i)
        batch.setNext(100 + i);
    ASSERT_EQ(batch.drawData.size(), 30u);
    const std::vector<double> before(batch.drawData.begin(), batch.drawData.end());

    batch.reset();
    EXPECT_EQ(batch.position, 0);
    EXPECT_EQ(batch.drawData.size(), 30u);
    batch.graphics = g.get();
    at.tx = 9;
    batch.addQuad(*frameOf(g), at, nullptr);
    EXPECT_EQ(batch.position, 11);
    ASSERT_EQ(batch.drawData.size(), 30u);
    EXPECT_DOUBLE_EQ(batch.drawData[0], 9);
    EXPECT_EQ(std::vector<double>(batch.drawData.begin() + 11, batch.drawData.end()),
              std::vector<double>(before.begin() + 11, before.end()));

    camera->canvas->graphics->clear();
    batch.render(*camera);
    EXPECT_EQ(camera->canvas->graphics->tileData(),
              std::vector<double>(batch.drawData.begin(), batch.drawData.begin() + 11));

    batch.dispose();
    EXPECT_TRUE(batch.drawData.empty());
}

// A camera's batch started again in the next frame keeps its list as a reset batch does, whether its new
// quads fit in it or outgrow it, and what one batch takes never overwrites another's.
TEST_F(FeCameraDrawTest, BatchesStartedAgainKeepTheirListsFrameAfterFrame) {
    struct Frame {
        std::vector<double> gs, hs;       // the x of each quad of g, then of h
        std::vector<double> listG, listH; // the x of every record each batch's list then holds
    };
    const std::vector<Frame> frames{
        {{1, 2, 3}, {4}, {1, 2, 3}, {4}},
        {{10}, {20, 21}, {10, 2, 3}, {20, 21}},               // h outgrows its list
        {{30, 31, 32, 33}, {40}, {30, 31, 32, 33}, {40, 21}}, // and then g
        {{50}, {60}, {50, 31, 32, 33}, {60, 21}},
    };
    for (size_t f = 0; f < frames.size(); ++f) {
        const Frame& frame = frames[f];
        camera->clearDrawStack();
        for (double x : frame.gs)
            drawAt(g, x, nullptr);
        for (double x : frame.hs)
            drawAt(h, x, nullptr);
        auto list = batches();
        ASSERT_EQ(list.size(), 2u) << "frame " << f;
        const std::pair<FeDrawTilesItem*, const std::vector<double>*> lists[] = {{list[0], &frame.listG},
                                                                                 {list[1], &frame.listH}};
        for (const auto& [batch, want] : lists) {
            std::vector<double> xs;
            for (size_t at = 0; at < batch->drawData.size(); at += FeDrawTilesItem::RECORD)
                xs.push_back(batch->drawData[at]);
            EXPECT_EQ(xs, *want) << "frame " << f;
        }
        std::vector<double> drawn = frame.gs;
        drawn.insert(drawn.end(), frame.hs.begin(), frame.hs.end());
        EXPECT_EQ(renderFrame().xs, drawn) << "frame " << f;
    }
}

// Thousands of batches of pictures taking turns, a long run of one picture and tinted quads: once a frame
// like it has been drawn, the next ones find their room kept and allocate nothing.
TEST_F(FeCameraDrawTest, ASteadyFrameOfManyBatchesAllocatesNothing) {
    auto k = FeGraphic::fromRectangle(2, 2, 0xFFFFFFFFu);
    platform::ColorTransform tint(0.5, 1, 1, 1);
    auto drawFrame = [&] {
        camera->clearDrawStack();
        for (int i = 0; i < 3000; ++i)
            drawAt(i % 2 == 0 ? g : h, i, i % 7 == 0 ? &tint : nullptr);
        FeDrawTilesItem* run = camera->startQuadBatch(k, false);
        for (int i = 0; i < 500; ++i)
            run->addQuad(*frameOf(k), matrix, nullptr);
        camera->canvas->graphics->clear();
        camera->render();
    };
    drawFrame();
    drawFrame();
    long allocations = 0;
    {
        qvtest::AllocationCounter counter;
        drawFrame();
        drawFrame();
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(camera->canvas->graphics->parts().size(), 3001u);
}

// A batch names its graphic and shader without holding them; the camera holds them for the frame, so one
// dropped everywhere else while batched is still there to be drawn (or found destroyed), and is let go
// when the draw stack is cleared.
TEST_F(FeCameraDrawTest, WhatABatchNamesLivesUntilTheDrawStackIsCleared) {
    enum class Way { Sprite, Batch };
    for (Way way : {Way::Sprite, Way::Batch}) {
        auto k = FeGraphic::fromRectangle(3, 3, 0xFF00FF00u, true);
        auto shader = std::make_shared<int>(7);
        std::weak_ptr<FeGraphic> graphicSeen = k;
        std::weak_ptr<void> shaderSeen = shader;
        if (way == Way::Sprite) {
            camera->drawPixels(frameOf(k), nullptr, matrix, nullptr, std::nullopt, false, shader);
        } else {
            camera->startQuadBatch(k, false, false, std::nullopt, false, shader)
                ->addQuad(*frameOf(k), matrix, nullptr);
        }
        draw(g);
        FeG::bitmap->clearCache();
        k = nullptr;
        shader = nullptr;
        EXPECT_FALSE(graphicSeen.expired());
        EXPECT_FALSE(shaderSeen.expired());
        FeTilesheet::_DRAWCALLS = 0;
        camera->render();
        EXPECT_EQ(FeTilesheet::_DRAWCALLS, 0) << "both graphics were destroyed by the cache";
        camera->clearDrawStack();
        EXPECT_TRUE(graphicSeen.expired());
        EXPECT_TRUE(shaderSeen.expired());
        g = FeGraphic::fromRectangle(8, 8, 0xFFFFFFFFu);
    }
}

} // namespace
