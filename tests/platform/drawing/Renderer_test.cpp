#include "platform/display/Bitmap.h"
#include "platform/display/Matrix.h"
#include "platform/display/Rectangle.h"
#include "platform/display/Sprite.h"
#include "platform/drawing/BitmapData.h"
#include "platform/drawing/ColorTransform.h"
#include "platform/drawing/Renderer.h"
#include "platform/drawing/Tilesheet.h"
#include "tests/support/HeadlessPlatform.h"
#include "tests/support/OpenGLWindow.h"
#include "tests/support/SoftwareTargetPair.h"
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace platform;

namespace {

constexpr int W = 16;
constexpr int H = 12;
constexpr uint32_t BACKGROUND = 0x102030;

std::shared_ptr<Sprite> filledRect(double x, double y, double w, double h, uint32_t rgb, double alpha) {
    auto s = std::make_shared<Sprite>();
    s->graphics->beginFill(rgb, alpha);
    s->graphics->drawRect(x, y, w, h);
    s->graphics->endFill();
    return s;
}

void expectEveryPixel(const qvtest::HeadlessPlatform& p, uint32_t argb) {
    auto frame = p.frame();
    ASSERT_TRUE(frame);
    int wrong = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (frame->getPixel32(x, y) != argb) ++wrong;
    EXPECT_EQ(wrong, 0) << std::hex << "expected every pixel 0x" << argb << ", first is 0x"
                        << frame->getPixel32(0, 0);
}

struct CoverCase {
    const char* name;
    double x, y, w, h; // the fill, in stage pixels
    uint32_t rgb;
};

void PrintTo(const CoverCase& c, std::ostream* os) {
    *os << c.name;
}

class CoveringFill : public ::testing::TestWithParam<CoverCase> {};

// A fill that reaches past every edge paints the whole frame, however it overhangs, and stays the
// frame's picture on the frames after.
TEST_P(CoveringFill, PaintsEveryPixelOfTheFrame) {
    const CoverCase& c = GetParam();
    qvtest::HeadlessPlatform p(W, H, 60.0, BACKGROUND);
    p.root()->addChild(filledRect(c.x, c.y, c.w, c.h, c.rgb, 1.0));
    p.step();
    expectEveryPixel(p, 0xFF000000u | c.rgb);
    p.step(2);
    expectEveryPixel(p, 0xFF000000u | c.rgb);
}

INSTANTIATE_TEST_SUITE_P(Renderer, CoveringFill,
                         ::testing::Values(CoverCase{"OneMarginAllRound", -1, -1, W + 2, H + 2, 0x000000},
                                           CoverCase{"HalfPixelMargin", -0.5, -0.5, W + 1, H + 1, 0xFFF769},
                                           CoverCase{"FarBeyond", -500, -300, 2000, 1000, 0x00FF00},
                                           CoverCase{"NegativeSize", W + 3, H + 3, -W - 6, -H - 6, 0xFF00FF}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Renderer, EmptyStageShowsItsBackground) {
    qvtest::HeadlessPlatform p(W, H, 60.0, BACKGROUND);
    p.step();
    expectEveryPixel(p, 0xFF000000u | BACKGROUND);
}

TEST(Renderer, ShapesDrawnAfterACoveringFillStayOnTop) {
    qvtest::HeadlessPlatform p(W, H, 60.0, BACKGROUND);
    p.root()->addChild(filledRect(-1, -1, W + 2, H + 2, 0x0000FF, 1.0));
    p.root()->addChild(filledRect(4, 4, 4, 4, 0xFF0000, 1.0));
    p.step();
    EXPECT_EQ(p.pixel(5, 5), 0xFFFF0000u);
    EXPECT_EQ(p.pixel(1, 1), 0xFF0000FFu);
}

TEST(Renderer, ACoveringFillPaintsOverWhatWasDrawnBeforeIt) {
    qvtest::HeadlessPlatform p(W, H, 60.0, BACKGROUND);
    p.root()->addChild(filledRect(4, 4, 4, 4, 0xFF0000, 1.0));
    p.root()->addChild(filledRect(-1, -1, W + 2, H + 2, 0x0000FF, 1.0));
    p.step();
    expectEveryPixel(p, 0xFF0000FFu);
}

TEST(Renderer, ATranslucentCoveringFillBlendsWithTheBackground) {
    qvtest::HeadlessPlatform p(W, H, 60.0, 0x000000);
    p.root()->addChild(filledRect(-1, -1, W + 2, H + 2, 0xFFFFFF, 0.5));
    p.step();
    uint32_t got = p.pixel(3, 3);
    EXPECT_NEAR(static_cast<int>((got >> 16) & 0xFF), 128, 2);
}

TEST(Renderer, ACoveringFillInsideAScrollRectFillsOnlyTheClip) {
    qvtest::HeadlessPlatform p(W, H, 60.0, BACKGROUND);
    auto view = std::make_shared<Sprite>();
    view->x = 2;
    view->y = 3;
    view->set_scrollRect(Rectangle(0, 0, 5, 4));
    view->addChild(filledRect(-100, -100, 400, 400, 0xFF0000, 1.0));
    p.root()->addChild(view);
    p.step();
    EXPECT_EQ(p.pixel(2, 3), 0xFFFF0000u);
    EXPECT_EQ(p.pixel(6, 6), 0xFFFF0000u);
    EXPECT_EQ(p.pixel(7, 6), 0xFF000000u | BACKGROUND);
    EXPECT_EQ(p.pixel(1, 3), 0xFF000000u | BACKGROUND);
    EXPECT_EQ(p.pixel(2, 7), 0xFF000000u | BACKGROUND);
}

// A rotated or partial fill is not a covering one: it keeps its own outline.
TEST(Renderer, AFillThatMissesACornerLeavesTheBackgroundThere) {
    qvtest::HeadlessPlatform p(W, H, 60.0, BACKGROUND);
    auto s = filledRect(-1, -1, W + 2, H + 2, 0x00FF00, 1.0);
    s->rotation = 10;
    p.root()->addChild(s);
    p.step();
    EXPECT_EQ(p.pixel(W - 1, 0), 0xFF000000u | BACKGROUND);
    EXPECT_EQ(p.pixel(W / 2, H / 2), 0xFF00FF00u);
}

struct OpacityCase {
    const char* name;
    double alpha;
    uint32_t expectRed; // red channel over a black background
};

void PrintTo(const OpacityCase& c, std::ostream* os) {
    *os << c.name;
}

class SolidFillOpacity : public ::testing::TestWithParam<OpacityCase> {};

TEST_P(SolidFillOpacity, BlendsOnlyWhatIsTranslucent) {
    const OpacityCase& c = GetParam();
    qvtest::HeadlessPlatform p(W, H, 60.0, 0x000000);
    p.root()->addChild(filledRect(2, 2, 6, 5, 0xFF0000, c.alpha));
    p.step();
    uint32_t got = p.pixel(4, 4);
    EXPECT_NEAR(static_cast<int>((got >> 16) & 0xFF), static_cast<int>(c.expectRed), 2);
    EXPECT_NEAR(static_cast<int>(got >> 24), 255, 2);
    EXPECT_EQ(p.pixel(10, 10), 0xFF000000u);
}

INSTANTIATE_TEST_SUITE_P(Renderer, SolidFillOpacity,
                         ::testing::Values(OpacityCase{"Opaque", 1.0, 255}, OpacityCase{"Half", 0.5, 128},
                                           OpacityCase{"Faint", 0.2, 51}),
                         [](const auto& info) { return std::string(info.param.name); });

// Off-screen drawing has no frame clear to stand in for: a covering fill still paints the bitmap.
TEST(Renderer, CoveringFillDrawnIntoABitmapPaintsAllOfIt) {
    qvtest::HeadlessPlatform p(W, H);
    auto target = std::make_shared<BitmapData>(8, 6, true, 0x00000000);
    target->draw(filledRect(-1, -1, 10, 8, 0x336699, 1.0));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(target->getPixel32(x, y), 0xFF336699u) << x << "," << y;
}

} // namespace

namespace {

// A camera clips its drawing to its view. When that clip is the whole target, the view's background
// fill is the frame's clear: the target is written once, not cleared and then filled.
struct ClipCase {
    const char* name;
    double x, y, w, h; // the clip, in target pixels
    int writes;
};

class CoveringFillUnderAClip : public ::testing::TestWithParam<ClipCase> {};

TEST_P(CoveringFillUnderAClip, BecomesTheClearOnlyWhenTheClipCoversTheTarget) {
    const ClipCase& c = GetParam();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr);
    {
        Renderer renderer(sdl, false);
        auto view = std::make_shared<Sprite>();
        view->set_scrollRect(Rectangle(c.x, c.y, c.w, c.h));
        view->x = c.x;
        view->y = c.y;
        view->addChild(filledRect(-1, -1, W + 2, H + 2, 0x00FF00, 1.0));
        renderer.beginFrame(BACKGROUND);
        renderer.renderTree(*view, Matrix(), ColorTransform());
        renderer.endFrame();
        EXPECT_EQ(renderer.wholeTargetWrites(), c.writes);
        const auto* pixels = static_cast<const uint32_t*>(surface->pixels);
        const int inside = static_cast<int>(c.y + 1) * (surface->pitch / 4) + static_cast<int>(c.x + 1);
        EXPECT_EQ(pixels[inside] & 0xFFFFFFu, 0x00FF00u);
        EXPECT_EQ(pixels[0] & 0xFFFFFFu, c.x > 0 ? BACKGROUND : 0x00FF00u);
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

INSTANTIATE_TEST_SUITE_P(Renderer, CoveringFillUnderAClip,
                         ::testing::Values(ClipCase{"WholeTarget", 0, 0, W, H, 1},
                                           ClipCase{"Inset", 2, 2, W - 4, H - 4, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Large tile batches that come back unchanged ----

constexpr int LAYER_COLUMNS = 24, LAYER_ROWS = 16; // 384 quads: a batch large enough to be kept
constexpr int LAYER_W = LAYER_COLUMNS * 16, LAYER_H = LAYER_ROWS * 16;
constexpr int LAYER_FLAGS = Tilesheet::TILE_RECT | Tilesheet::TILE_TRANS_2x2 | Tilesheet::TILE_ALPHA;

// Four 16-pixel tiles inside a one-pixel border of `border`.
std::shared_ptr<BitmapData> layerSheet(uint32_t border, uint32_t firstTile) {
    auto sheet = std::make_shared<BitmapData>(64, 16, true, border);
    const uint32_t colours[4] = {firstTile, 0xFF4C8A45u, 0xFFFFC132u, 0xFFF5274Eu};
    for (int t = 0; t < 4; ++t)
        sheet->fillRect(Rectangle(t * 16 + 1, 1, 14, 14), colours[t]);
    return sheet;
}

// One quad per cell, a sixteenth larger than its cell as a tile map overlaps them, off the pixel grid.
std::vector<double> layerQuads(int changedCell) {
    std::vector<double> data;
    const double s = 17.0 / 16.0;
    for (int r = 0; r < LAYER_ROWS; ++r)
        for (int c = 0; c < LAYER_COLUMNS; ++c) {
            const int tile = r * LAYER_COLUMNS + c == changedCell ? 3 : (c * 3 + r * 7) % 3;
            data.insert(data.end(), {c * 16.0 + 0.25, r * 16.0, tile * 16.0, 0, 16, 16, s, 0, 0, s, 1.0});
        }
    return data;
}

std::vector<uint32_t> layerFrame(const qvtest::HeadlessPlatform& p) {
    auto frame = p.frame();
    std::vector<uint32_t> pixels;
    for (int y = 0; y < LAYER_H; ++y)
        for (int x = 0; x < LAYER_W; ++x)
            pixels.push_back(frame->getPixel32(x, y));
    return pixels;
}

std::shared_ptr<Sprite> layerCanvas(const std::shared_ptr<BitmapData>& sheet, int changedCell) {
    auto canvas = std::make_shared<Sprite>();
    canvas->graphics->drawTiles(std::make_shared<Tilesheet>(sheet), layerQuads(changedCell), false,
                                LAYER_FLAGS);
    return canvas;
}

// The first frame of a fresh stage: the quads drawn as they are, never from a kept layer.
std::vector<uint32_t> drawnOnce(const std::shared_ptr<BitmapData>& sheet, int changedCell) {
    qvtest::HeadlessPlatform p(LAYER_W, LAYER_H, 60.0, BACKGROUND);
    p.root()->addChild(layerCanvas(sheet, changedCell));
    p.step();
    return layerFrame(p);
}

int differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i]) ++n;
    return n + static_cast<int>(a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
}

struct LayerCase {
    const char* name;
    uint32_t border; // clear borders can be drawn from a layer; translucent ones cannot
};

class UnchangedTileBatch : public ::testing::TestWithParam<LayerCase> {};

// The same quads frame after frame give the first frame's pixels exactly; a changed cell or a sheet
// painted over shows at once.
TEST_P(UnchangedTileBatch, DrawsTheSamePixelsAsDrawingItAfresh) {
    const uint32_t border = GetParam().border;
    const auto first = drawnOnce(layerSheet(border, 0xFF3A6B35u), -1);
    const auto changedCell = drawnOnce(layerSheet(border, 0xFF3A6B35u), 40);
    const auto repainted = drawnOnce(layerSheet(border, 0xFF2040C0u), 40);
    ASSERT_NE(differing(first, changedCell), 0);
    ASSERT_NE(differing(changedCell, repainted), 0);

    qvtest::HeadlessPlatform p(LAYER_W, LAYER_H, 60.0, BACKGROUND);
    auto sheet = layerSheet(border, 0xFF3A6B35u);
    auto canvas = layerCanvas(sheet, -1);
    p.root()->addChild(canvas);
    for (int frame = 0; frame < 3; ++frame) {
        p.step();
        EXPECT_EQ(differing(layerFrame(p), first), 0) << "frame " << frame;
    }
    canvas->graphics->clear();
    canvas->graphics->drawTiles(std::make_shared<Tilesheet>(sheet), layerQuads(40), false, LAYER_FLAGS);
    for (int frame = 0; frame < 3; ++frame) {
        p.step();
        EXPECT_EQ(differing(layerFrame(p), changedCell), 0) << "frame " << frame << " after the change";
    }
    sheet->fillRect(Rectangle(1, 1, 14, 14), 0xFF2040C0u);
    for (int frame = 0; frame < 2; ++frame) {
        p.step();
        EXPECT_EQ(differing(layerFrame(p), repainted), 0) << "frame " << frame << " after the repaint";
    }
}

// `count` quads of two pixels spread thinly over the target, as a crowd of small sprites is drawn.
std::shared_ptr<Sprite> scatteredQuads(int count) {
    std::vector<double> data;
    for (int i = 0; i < count; ++i)
        data.insert(data.end(),
                    {double((i * 37) % LAYER_W), double((i * 53) % LAYER_H), 17, 1, 2, 2, 1, 0, 0, 1, 1.0});
    auto canvas = std::make_shared<Sprite>();
    canvas->graphics->drawTiles(std::make_shared<Tilesheet>(layerSheet(0, 0xFF3A6B35u)), data, false,
                                LAYER_FLAGS);
    return canvas;
}

std::shared_ptr<Sprite> picture(int w, int h) {
    auto root = std::make_shared<Sprite>();
    root->addChild(std::make_shared<Bitmap>(std::make_shared<BitmapData>(w, h, true, 0xFFE0C040u)));
    return root;
}

struct LayerUseCase {
    const char* name;
    std::shared_ptr<Sprite> (*scene)();
    // Layers copied in each frame once the scene came back unchanged.
    int tileLayers, firstDrawsLayers;
};

void PrintTo(const LayerUseCase& c, std::ostream* os) {
    *os << c.name;
}

class UnchangedSceneLayers : public ::testing::TestWithParam<LayerUseCase> {};

// A layer is copied over the whole target, however little of it the pictures cover: an unchanged scene
// is drawn from one only where drawing its pictures costs more (many of them, or over much of the target);
// a few small ones, a cursor among them, are drawn as they are. Either way the pixels stay those of the
// first frame, which never comes from a layer.
TEST_P(UnchangedSceneLayers, AreCopiedOnlyWhereTheyCostLessThanDrawing) {
    const LayerUseCase& c = GetParam();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, LAYER_W, LAYER_H, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr);
    {
        Renderer renderer(sdl, true);
        renderer.setSoftwareTarget(surface);
        auto scene = c.scene();
        std::vector<uint32_t> first;
        for (int frame = 0; frame < 4; ++frame) {
            renderer.beginFrame(BACKGROUND);
            renderer.renderTree(*scene, Matrix(), ColorTransform());
            renderer.endFrame();
            SDL_RenderFlush(sdl);
            std::vector<uint32_t> pixels;
            for (int y = 0; y < LAYER_H; ++y) {
                const auto* row = reinterpret_cast<const uint32_t*>(
                    static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch);
                pixels.insert(pixels.end(), row, row + LAYER_W);
            }
            if (frame == 0) {
                first = pixels;
                EXPECT_EQ(renderer.tileLayerCopies() + renderer.firstDrawsLayerCopies(), 0);
                continue;
            }
            EXPECT_EQ(differing(pixels, first), 0) << "frame " << frame;
            if (frame < 2) continue;
            EXPECT_EQ(renderer.tileLayerCopies(), c.tileLayers) << "frame " << frame;
            EXPECT_EQ(renderer.firstDrawsLayerCopies(), c.firstDrawsLayers) << "frame " << frame;
        }
    }
    BitmapData::releaseTexturesOf(sdl);
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

INSTANTIATE_TEST_SUITE_P(
    Renderer, UnchangedSceneLayers,
    ::testing::Values(LayerUseCase{"TileCellsCoveringTheTarget",
                                   [] { return layerCanvas(layerSheet(0, 0xFF3A6B35u), -1); }, 1, 0},
                      LayerUseCase{"ManySmallTiles", [] { return scatteredQuads(400); }, 0, 1},
                      LayerUseCase{"FewSmallTiles", [] { return scatteredQuads(20); }, 0, 0},
                      LayerUseCase{"PictureOverTheTarget", [] { return picture(LAYER_W, LAYER_H - 40); }, 0,
                                   1},
                      LayerUseCase{"OnePixelPicture", [] { return picture(1, 1); }, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// `count` upright 16-pixel quads inside the target, each `shift` pixels further right than in the
// first frame: a crowd of sprites moving as one.
std::vector<double> crowdQuads(int count, int shift) {
    std::vector<double> data;
    for (int i = 0; i < count; ++i)
        data.insert(data.end(), {double((i * 37 + shift) % (LAYER_W - 16)), double((i * 53) % (LAYER_H - 16)),
                                 16.0 * (i % 4), 0, 16, 16, 1, 0, 0, 1, 1.0});
    return data;
}

// A large batch that changes in every frame (a crowd of moving sprites, the frame's first draw) is
// compared with the last frame's only now and then: from its third change on it is drawn straight from
// its records until its rest is over. Once it stays still it is drawn from its layer again, as soon as
// the rest ends. Every frame has the pixels of the batch drawn as it is, through SDL.
TEST(Renderer, ALargeBatchThatKeepsChangingRestsFromBeingComparedAndGetsItsLayerBackOnceStill) {
    constexpr int kQuads = 400, kMovingFrames = 12, kFrames = 60;
    qvtest::SoftwareTargetPair pair(LAYER_W, LAYER_H, std::vector<uint32_t>(size_t(LAYER_W) * LAYER_H));
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(pair.surface[i], nullptr);
        ASSERT_NE(pair.renderer[i], nullptr);
    }
    int firstLayerFrame = -1;
    {
        Renderer accelerated(pair.renderer[0], true), plain(pair.renderer[1], true);
        for (size_t at = 0; at < Renderer::kAccelerators; ++at)
            plain.leaveOutAccelerator(at);
        auto sheet = std::make_shared<Tilesheet>(layerSheet(0, 0xFF3A6B35u));
        auto canvas = std::make_shared<Sprite>();
        for (int frame = 0; frame < kFrames; ++frame) {
            const bool moving = frame < kMovingFrames;
            canvas->graphics->clear();
            canvas->graphics->drawTiles(sheet, crowdQuads(kQuads, moving ? 3 * frame : 3 * kMovingFrames),
                                        false, LAYER_FLAGS);
            for (int i = 0; i < 2; ++i) {
                Renderer& r = i == 0 ? accelerated : plain;
                r.setSoftwareTarget(pair.surface[i]);
                r.beginFrame(BACKGROUND);
                r.renderTree(*canvas, Matrix(), ColorTransform());
                r.endFrame();
                SDL_RenderFlush(pair.renderer[i]);
            }
            EXPECT_EQ(pair.differences(), 0) << "frame " << frame;
            if (moving) {
                // Compared and kept in the first three frames; resting from then on.
                EXPECT_EQ(accelerated.tilePartsCopiedStraight(), frame < 3 ? 0 : 1) << "frame " << frame;
                EXPECT_EQ(accelerated.tileLayerCopies() + accelerated.firstDrawsLayerCopies(), 0)
                    << "frame " << frame;
            } else if (firstLayerFrame < 0 && accelerated.tileLayerCopies() == 1) {
                firstLayerFrame = frame;
            } else if (firstLayerFrame >= 0) {
                EXPECT_EQ(accelerated.tileLayerCopies(), 1) << "frame " << frame;
            }
        }
    }
    // The rest that began with the third frame ends with the nineteenth; that frame keeps the still batch
    // and the next draws it from its layer.
    EXPECT_EQ(firstLayerFrame, 19);
    for (auto* sdl : pair.renderer)
        BitmapData::releaseTexturesOf(sdl);
}

INSTANTIATE_TEST_SUITE_P(Renderer, UnchangedTileBatch,
                         ::testing::Values(LayerCase{"ClearBorders", 0x00000000u},
                                           LayerCase{"TranslucentBorders", 0x80FFFFFFu}),
                         [](const auto& info) { return std::string(info.param.name); });

// A picture of clear black round lines one pixel wide (a court's guide lines), shown smoothly at two
// thirds of its size over a grey, upright, mirrored, turned, faded and cut by a scroll rectangle: filtered
// in premultiplied form, the clear black never shows, so no pixel comes out darker than the grey. (Filtered
// unpremultiplied, a line half covering a pixel showed there at half its colour: darker than the grey
// wherever that half is.)
struct ScaledLinesCase {
    const char* name;
    uint32_t line; // ARGB
    uint32_t grey; // RGB
};

void PrintTo(const ScaledLinesCase& c, std::ostream* os) {
    *os << c.name;
}

constexpr int kLinesW = 240, kLinesH = 80;

std::shared_ptr<BitmapData> linesOnClearBlack(uint32_t line) {
    auto picture = std::make_shared<BitmapData>(48, 36, true, 0x00000000u);
    picture->fillRect(Rectangle(23, 0, 1, 36), line);
    picture->fillRect(Rectangle(0, 17, 48, 1), line);
    picture->fillRect(Rectangle(5, 5, 1, 1), (line & 0x00FFFFFFu) | 0x80000000u);
    return picture;
}

std::shared_ptr<Sprite> smoothLinesScene(uint32_t line) {
    auto root = std::make_shared<Sprite>();
    auto picture = linesOnClearBlack(line);
    auto place = [&](double x, double y, double scaleX, double rotation, double alpha) {
        auto shown = std::make_shared<Bitmap>(picture, true);
        shown->x = x;
        shown->y = y;
        shown->scaleX = scaleX;
        shown->scaleY = 2.0 / 3.0;
        shown->rotation = rotation;
        shown->alpha = alpha;
        return shown;
    };
    root->addChild(place(3.3, 4.6, 2.0 / 3.0, 0, 1));
    root->addChild(place(72.5, 4, -2.0 / 3.0, 0, 1));
    root->addChild(place(90.2, 8.1, 2.0 / 3.0, 12, 1));
    root->addChild(place(120.4, 40.3, 2.0 / 3.0, 0, 0.6));
    // Cut by a clip inside the target.
    auto cut = std::make_shared<Sprite>();
    cut->x = 160;
    cut->y = 10;
    cut->set_scrollRect(Rectangle(4, 3, 21, 17));
    cut->addChild(place(0, 0, 2.0 / 3.0, 0, 1));
    root->addChild(cut);
    // Reaching past the target's edge.
    root->addChild(place(222.7, 60.1, 2.0 / 3.0, 0, 1));
    return root;
}

// Pixels darker than the grey in any channel, and pixels lighter (the lines show).
struct AgainstGrey {
    int darker = 0;
    int lighter = 0;
};

AgainstGrey againstGrey(const uint32_t* pixels, size_t count, uint32_t grey) {
    AgainstGrey seen;
    for (size_t i = 0; i < count; ++i) {
        bool darker = false, lighter = false;
        for (int shift : {16, 8, 0}) {
            const uint32_t got = (pixels[i] >> shift) & 0xFF, under = (grey >> shift) & 0xFF;
            darker = darker || got < under;
            lighter = lighter || got > under;
        }
        seen.darker += darker;
        seen.lighter += lighter;
    }
    return seen;
}

const ScaledLinesCase kScaledLines[] = {{"WhiteOverMidGrey", 0xFFFFFFFFu, 0x808080},
                                        {"EditorGuideLinesOverTheCourt", 0xFF343533u, 0x292A28}};

class SmoothScaling : public ::testing::TestWithParam<ScaledLinesCase> {};

TEST_P(SmoothScaling, ShowsNoColourOfClearPixelsOnTheSoftwareRenderer) {
    const ScaledLinesCase& c = GetParam();
    SDL_Surface* surface[2];
    SDL_Renderer* sdl[2];
    for (int i = 0; i < 2; ++i) {
        surface[i] = SDL_CreateRGBSurfaceWithFormat(0, kLinesW, kLinesH, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface[i], nullptr);
        sdl[i] = SDL_CreateSoftwareRenderer(surface[i]);
        ASSERT_NE(sdl[i], nullptr);
    }
    {
        // The renderer with its accelerators on its own surface, and the plain path alone.
        Renderer fast(sdl[0], true), plain(sdl[1], true);
        fast.setSoftwareTarget(surface[0]);
        for (size_t a = 0; a < Renderer::kAccelerators; ++a)
            plain.leaveOutAccelerator(a);
        auto scene = smoothLinesScene(c.line);
        for (int frame = 0; frame < 3; ++frame) {
            for (int i = 0; i < 2; ++i) {
                Renderer& r = i == 0 ? fast : plain;
                r.beginFrame(c.grey);
                r.renderTree(*scene, Matrix(), ColorTransform());
                r.endFrame();
                SDL_RenderFlush(sdl[i]);
                const AgainstGrey seen = againstGrey(static_cast<const uint32_t*>(surface[i]->pixels),
                                                     size_t(kLinesW) * kLinesH, c.grey);
                EXPECT_EQ(seen.darker, 0) << (i == 0 ? "accelerated" : "plain") << ", frame " << frame;
                EXPECT_GT(seen.lighter, 200) << "the lines show";
            }
            EXPECT_EQ(std::memcmp(surface[0]->pixels, surface[1]->pixels, size_t(kLinesW) * kLinesH * 4), 0)
                << "frame " << frame;
        }
        EXPECT_GT(fast.smoothStretchesMade(), 0u);
    }
    for (int i = 0; i < 2; ++i) {
        BitmapData::releaseTexturesOf(sdl[i]);
        SDL_DestroyRenderer(sdl[i]);
        SDL_FreeSurface(surface[i]);
    }
}

TEST_P(SmoothScaling, ShowsNoColourOfClearPixelsDrawnIntoAPicture) {
    const ScaledLinesCase& c = GetParam();
    auto target = std::make_shared<BitmapData>(64, 48, false, 0xFF000000u | c.grey);
    target->draw(linesOnClearBlack(c.line), Matrix(2.0 / 3.0, 0, 0, 2.0 / 3.0, 3.3, 4.6), std::nullopt,
                 std::nullopt, std::nullopt, true);
    target->draw(std::static_pointer_cast<DisplayObject>(smoothLinesScene(c.line)),
                 Matrix(1, 0, 0, 1, -60, 0), std::nullopt, std::nullopt, std::nullopt, true);
    const AgainstGrey seen = againstGrey(target->pixels(), size_t(target->width) * target->height, c.grey);
    EXPECT_EQ(seen.darker, 0);
    EXPECT_GT(seen.lighter, 50);
}

INSTANTIATE_TEST_SUITE_P(Renderer, SmoothScaling, ::testing::ValuesIn(kScaledLines),
                         [](const auto& info) { return std::string(info.param.name); });

class SmoothScalingOnGL : public ::testing::TestWithParam<ScaledLinesCase> {};

TEST_P(SmoothScalingOnGL, ShowsNoColourOfClearPixels) {
    const ScaledLinesCase& c = GetParam();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    {
        qvtest::OpenGLWindow window(kLinesW, kLinesH);
        if (!window.reason.empty()) GTEST_SKIP() << window.reason;
        {
            Renderer renderer(window.renderer, true);
            auto scene = smoothLinesScene(c.line);
            renderer.beginFrame(c.grey);
            renderer.renderTree(*scene, Matrix(), ColorTransform());
            renderer.endFrame();
            const std::vector<uint32_t> frame = window.pixels();
            const AgainstGrey seen = againstGrey(frame.data(), frame.size(), c.grey);
            EXPECT_EQ(seen.darker, 0);
            EXPECT_GT(seen.lighter, 200) << "the lines show";
        }
        BitmapData::releaseTexturesOf(window.renderer);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

INSTANTIATE_TEST_SUITE_P(Renderer, SmoothScalingOnGL, ::testing::ValuesIn(kScaledLines),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
