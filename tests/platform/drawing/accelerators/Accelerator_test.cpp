// Every accelerator draws the very bytes the plain path draws, or declines: leaving any one of them out
// of a renderer changes what a frame costs, never a pixel. A scene that each of them takes a part of is
// drawn frame after frame by a renderer with one accelerator left out (or none) and by one with all of
// them left out, and the two targets must agree byte for byte, on the headless frame's ARGB8888 and on a
// window's XRGB8888.
#include "platform/display/Bitmap.h"
#include "platform/display/Matrix.h"
#include "platform/display/Rectangle.h"
#include "platform/display/Sprite.h"
#include "platform/drawing/BitmapData.h"
#include "platform/drawing/ColorTransform.h"
#include "platform/drawing/Graphics.h"
#include "platform/drawing/Renderer.h"
#include "platform/drawing/Tilesheet.h"
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

using namespace platform;

namespace {

constexpr int kLeftOutW = 96;
constexpr int kLeftOutH = 64;

std::shared_ptr<BitmapData> leftOutPicture(int w, int h, std::mt19937& rng, bool clearOrOpaque) {
    auto bitmap = std::make_shared<BitmapData>(w, h, true, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t rgb = rng() & 0xFFFFFF;
            const uint32_t kind = rng() % 4;
            const uint32_t alpha = clearOrOpaque ? (kind < 2 ? 0u : 0xFFu) : kind == 0 ? 0u : rng() & 0xFF;
            bitmap->setPixel32(x, y, (alpha << 24) | rgb);
        }
    return bitmap;
}

// A picture as the game's sprites hold one: a unique graphic's copy of a decoded picture, which takes its
// pixels whole and is at its first version, as a picture filled with one colour and never changed is.
std::shared_ptr<BitmapData> asAUniqueGraphicHoldsIt(const std::shared_ptr<BitmapData>& picture) {
    auto decoded = BitmapData::fromPNG(picture->encodePNG());
    return decoded ? decoded->clone() : nullptr;
}

// A strip of four frames of a bird: a body opaque within and soft at its edge, an eye and a beak, on
// clear pixels whose colours differ.
constexpr int kBirdFrameW = 40, kBirdFrameH = 28;

std::shared_ptr<BitmapData> birdFrames() {
    auto strip = std::make_shared<BitmapData>(4 * kBirdFrameW, kBirdFrameH, true, 0);
    for (int frame = 0; frame < 4; ++frame)
        for (int y = 0; y < kBirdFrameH; ++y)
            for (int x = 0; x < kBirdFrameW; ++x) {
                const double dx = (x + 0.5 - 18.0) / 15.0, dy = (y + 0.5 - 14.0 - frame) / 10.0;
                const double inside = 1.0 - (dx * dx + dy * dy);
                uint32_t pixel = static_cast<uint32_t>(x * 7 + y * 3) & 0xFFFFFF;
                if (inside > 0) {
                    const uint32_t alpha = inside > 0.15 ? 0xFF : static_cast<uint32_t>(inside / 0.15 * 255);
                    const bool eye = std::abs(x - 24) + std::abs(y - 10 - frame) < 3;
                    pixel = (alpha << 24) | (eye ? 0x1A1A1Au : 0xFFF769u);
                } else if (x >= 32 && x < 38 && std::abs(y - 14 - frame) <= (38 - x) / 2) {
                    pixel = 0xFFFDAD37u;
                }
                strip->setPixel32(frame * kBirdFrameW + x, y, pixel);
            }
    return strip;
}

std::shared_ptr<Tilesheet> birdSheet() {
    auto sheet = std::make_shared<Tilesheet>(asAUniqueGraphicHoldsIt(birdFrames()));
    for (int frame = 0; frame < 4; ++frame)
        sheet->addTileRect(Rectangle(frame * kBirdFrameW, 0, kBirdFrameW, kBirdFrameH));
    return sheet;
}

// How a sprite of the game is drawn: its frame's rectangle, its 2 by 2 transform and its alpha.
constexpr int kSpriteFlags = Tilesheet::TILE_RECT | Tilesheet::TILE_TRANS_2x2 | Tilesheet::TILE_ALPHA;

std::vector<double> spriteRecord(double x, double y, int frame, double scale, bool flipped, double degrees,
                                 double alpha) {
    const double r = degrees * M_PI / 180, sx = flipped ? -scale : scale;
    return {x,
            y,
            double(frame * kBirdFrameW),
            0,
            double(kBirdFrameW),
            double(kBirdFrameH),
            sx * std::cos(r),
            sx * std::sin(r),
            -scale * std::sin(r),
            scale * std::cos(r),
            alpha};
}

// The same pictures for each renderer, so that each keeps its own textures in them. In drawing order: a
// backdrop over the whole frame (the frame's first draws), a still court of 384 tiles of clear and opaque
// pixels (a tile layer), sprites of two sheets taking turns as tile parts (copies planned from their
// records), upright and turned pictures (rectangle copies and triangles), pictures drawn scaled and
// smoothed, plain, tinted and mirrored, one over the frame's edge (the scaled pictures' stretches), a
// large picture mostly clear (copies passing its clear blocks by), sprites drawn scaled, smoothed and
// mirrored from a sheet held as the game's sprites hold theirs, a copy of a decoded picture, and a
// picture still all of the colour it was made with drawn scaled as a screen's dimmed backdrop is (a
// stretch taken as that colour unread only where it is), and a translucent colour over the whole frame
// split along the diagonal SDL does not take for a rectangle (cover strips).
struct LeftOutScene {
    std::shared_ptr<Sprite> root = std::make_shared<Sprite>();
    std::shared_ptr<Sprite> crowd = std::make_shared<Sprite>();
    std::shared_ptr<Sprite> cover = std::make_shared<Sprite>();
    std::shared_ptr<Sprite> birds = std::make_shared<Sprite>();
    std::shared_ptr<Tilesheet> birdsSheet = birdSheet();
    std::shared_ptr<Bitmap> dimmed;
    std::shared_ptr<Tilesheet> sheets[2];
    std::vector<std::shared_ptr<Bitmap>> pictures;
    std::vector<std::shared_ptr<Bitmap>> scaled;
    static constexpr int kSparseSide = 600;
    std::shared_ptr<BitmapData> sparse;
    std::shared_ptr<Bitmap> sparsePicture;

    LeftOutScene() {
        std::mt19937 rng(4242);
        root->addChild(std::make_shared<Bitmap>(leftOutPicture(kLeftOutW, kLeftOutH, rng, false)));

        auto courtSheet = std::make_shared<Tilesheet>(leftOutPicture(16, 16, rng, true));
        for (int t = 0; t < 16; ++t)
            courtSheet->addTileRect(Rectangle((t % 4) * 4, (t / 4) * 4, 4, 4));
        std::vector<double> court;
        for (int y = 0; y < kLeftOutH; y += 4)
            for (int x = 0; x < kLeftOutW; x += 4)
                court.insert(court.end(), {double(x), double(y), double(rng() % 16)});
        auto courtSprite = std::make_shared<Sprite>();
        courtSprite->graphics->drawTiles(courtSheet, court, false, 0);
        root->addChild(courtSprite);

        for (auto& sheet : sheets) {
            sheet = std::make_shared<Tilesheet>(leftOutPicture(12, 12, rng, false));
            sheet->addTileRect(Rectangle(0, 0, 12, 12));
        }
        root->addChild(crowd);

        auto picture = leftOutPicture(14, 10, rng, false);
        for (int i = 0; i < 6; ++i) {
            auto p = std::make_shared<Bitmap>(picture);
            root->addChild(p);
            pictures.push_back(p);
        }

        // Odd sizes, so that rows end part way through the widest steps of a stretch.
        auto smooth = leftOutPicture(13, 9, rng, false);
        for (int i = 0; i < 3; ++i) {
            auto p = std::make_shared<Bitmap>(smooth, true);
            root->addChild(p);
            scaled.push_back(p);
        }
        scaled[1]->transform.set_colorTransform(ColorTransform(0.8, 0.4, 1.0, 0.7));
        scaled[2]->scaleX = -1;

        // A picture far larger than the frame and clear but for a few stretches of its rows, upright and
        // untinted (a copy passing its clear blocks by).
        sparse = std::make_shared<BitmapData>(kSparseSide, kSparseSide, true, 0x00FF00FFu);
        for (int y = 0; y < kSparseSide; y += 1 + static_cast<int>(rng() % 3)) {
            const int from = static_cast<int>(rng() % kSparseSide),
                      length = 1 + static_cast<int>(rng() % 150);
            for (int x = from; x < std::min(kSparseSide, from + length); ++x)
                sparse->setPixel32(x, y, ((rng() % 2 ? 0xFFu : rng() & 0xFF) << 24) | (rng() & 0xFFFFFF));
        }
        sparsePicture = std::make_shared<Bitmap>(sparse);
        root->addChild(sparsePicture);

        for (int i = 0; i < 4; ++i)
            birds->addChild(std::make_shared<Sprite>());
        root->addChild(birds);
        dimmed = std::make_shared<Bitmap>(std::make_shared<BitmapData>(5, 3, true, 0x9A203040u), true);
        root->addChild(dimmed);

        cover->graphics->beginFill(0x3366CC, 0.4);
        const double l = -1, t = -1, r = kLeftOutW + 1, b = kLeftOutH + 1;
        cover->graphics->drawTriangles({l, t, r, t, r, b, l, b}, {0, 1, 3, 1, 2, 3});
        cover->graphics->endFill();
        root->addChild(cover);
    }

    void step(int frame) {
        crowd->graphics->clear();
        for (int i = 0; i < 8; ++i)
            crowd->graphics->drawTiles(sheets[i % 2],
                                       {double((7 * i + 3 * frame) % 80), double((5 * i) % 50), 0}, false, 0);
        for (size_t i = 0; i < pictures.size(); ++i) {
            pictures[i]->x = 4 + 11.0 * static_cast<double>(i) + 1.5 * frame;
            pictures[i]->y = 6 + 3.0 * static_cast<double>(i) + 0.75 * frame;
            pictures[i]->rotation = i % 2 == 0 ? 0 : 20.0 * frame + 13.0 * static_cast<double>(i);
            pictures[i]->alpha = 0.3 + 0.1 * static_cast<double>(i);
        }
        for (size_t i = 0; i < scaled.size(); ++i) {
            const double grown = 1.3 + 0.45 * static_cast<double>(i) + 0.2 * frame;
            scaled[i]->scaleX = (scaled[i]->scaleX < 0 ? -1 : 1) * grown;
            scaled[i]->scaleY = 2.1 - 0.15 * frame + 0.3 * static_cast<double>(i);
            scaled[i]->x =
                3 + 29.0 * static_cast<double>(i) + 2.0 * frame + (scaled[i]->scaleX < 0 ? 13 * grown : 0);
            scaled[i]->y = i == 2 ? kLeftOutH - 8.0 : 20.0 - 3.0 * frame;
        }
        // Each a draw of its own, as each bird's picture is its own.
        for (int i = 0; i < 4; ++i) {
            auto& bird = *std::static_pointer_cast<Sprite>(birds->getChildAt(i))->graphics;
            bird.clear();
            bird.drawTiles(birdsSheet,
                           spriteRecord(5 + 22.0 * i + frame, 30 - 2.0 * i, (frame + i) % 4,
                                        i % 2 == 0 ? 0.6 : 0.4, i == 1, i == 3 && frame % 2 == 1 ? 25 : 0,
                                        i == 2 ? 0.5 : 1.0),
                           true, kSpriteFlags);
        }
        dimmed->x = 10.0 + frame;
        dimmed->y = 12.0;
        dimmed->scaleX = 9.4 - 0.3 * frame;
        dimmed->scaleY = 7.3;
        dimmed->visible = frame % 2 == 0;
        cover->visible = frame % 3 != 2;
        sparsePicture->x = -150.0 - 3 * frame;
        sparsePicture->y = -130.0 - 2 * frame;
        // Changed once: its clear blocks are looked over again.
        if (frame == 3) sparse->setPixel32(200, 150, 0xFF123456u);
    }
};

// Left out: the accelerator at that place in the renderer's list, or none at kAccelerators.
class AcceleratorsLeftOut : public ::testing::TestWithParam<std::tuple<size_t, Uint32>> {};

TEST_P(AcceleratorsLeftOut, LeaveEveryFrameByteForByteAsThePlainPathDrawsIt) {
    const auto [leftOut, format] = GetParam();
    SDL_Surface* surface[2] = {nullptr, nullptr};
    SDL_Renderer* sdl[2] = {nullptr, nullptr};
    for (int i = 0; i < 2; ++i) {
        surface[i] = SDL_CreateRGBSurfaceWithFormat(0, kLeftOutW, kLeftOutH, 32, format);
        ASSERT_NE(surface[i], nullptr);
        sdl[i] = SDL_CreateSoftwareRenderer(surface[i]);
        ASSERT_NE(sdl[i], nullptr);
    }
    int tileLayers = 0, firstDraws = 0, partsCopied = 0;
    uint64_t passing = 0, stretched = 0;
    {
        Renderer accelerated(sdl[0], true), plain(sdl[1], true);
        accelerated.leaveOutAccelerator(leftOut);
        for (size_t at = 0; at < Renderer::kAccelerators; ++at)
            plain.leaveOutAccelerator(at);
        LeftOutScene scenes[2];
        for (int frame = 0; frame < 7; ++frame) {
            for (int i = 0; i < 2; ++i) {
                Renderer& r = i == 0 ? accelerated : plain;
                r.setSoftwareTarget(surface[i]);
                scenes[i].step(frame);
                r.beginFrame(frame < 4 ? 0x102030 : 0x302010);
                r.renderTree(*scenes[i].root, Matrix(), ColorTransform());
                r.endFrame();
                SDL_RenderFlush(sdl[i]);
            }
            int rowsDiffering = 0;
            for (int y = 0; y < kLeftOutH; ++y)
                rowsDiffering +=
                    std::memcmp(static_cast<uint8_t*>(surface[0]->pixels) + y * surface[0]->pitch,
                                static_cast<uint8_t*>(surface[1]->pixels) + y * surface[1]->pitch,
                                kLeftOutW * 4) != 0;
            EXPECT_EQ(rowsDiffering, 0) << "rows differ in frame " << frame;
            EXPECT_EQ(accelerated.wholeTargetWrites(), plain.wholeTargetWrites()) << "frame " << frame;
            EXPECT_EQ(
                plain.tileLayerCopies() + plain.firstDrawsLayerCopies() + plain.tilePartsCopiedStraight(), 0);
            tileLayers += accelerated.tileLayerCopies();
            firstDraws += accelerated.firstDrawsLayerCopies();
            partsCopied += accelerated.tilePartsCopiedStraight();
        }
        passing = accelerated.copiesPassingClearBlocks();
        stretched = accelerated.acceleratedStretchesMade();
        EXPECT_EQ(plain.acceleratedStretchesMade(), 0u);
    }
    // The scene gives each of the accelerators that count their work some to do, unless it was left out.
    using Place = Renderer::AcceleratorPlace;
    const auto kept = [leftOut](Place place) { return leftOut != static_cast<size_t>(place); };
    EXPECT_EQ(tileLayers > 0, kept(Place::TileLayers));
    EXPECT_EQ(firstDraws > 0, kept(Place::FirstDrawsLayer));
    EXPECT_EQ(partsCopied > 0, kept(Place::RectangleCopies));
    EXPECT_EQ(passing > 0, kept(Place::RectangleCopies));
    EXPECT_EQ(stretched > 0, kept(Place::ScaledPictureStretches));
    for (int i = 0; i < 2; ++i) {
        SDL_DestroyRenderer(sdl[i]);
        SDL_FreeSurface(surface[i]);
    }
}

// The renderer's accelerators in its order, and none.
constexpr const char* kLeftOutNames[] = {
    "SoftwareClear",          "TileLayers",        "FirstDrawsLayer",        "CoverStrips",
    "RectangleCopies",        "SoftwareTriangles", "PlainColoursInPictures", "ClearBlockQuads",
    "ScaledPictureStretches", "NoneLeftOut"};
static_assert(std::size(kLeftOutNames) == Renderer::kAccelerators + 1);

std::string leftOutCaseName(const ::testing::TestParamInfo<std::tuple<size_t, Uint32>>& info) {
    const bool window = std::get<1>(info.param) == SDL_PIXELFORMAT_XRGB8888;
    return std::string(kLeftOutNames[std::get<0>(info.param)]) + (window ? "_Window" : "_Frame");
}

INSTANTIATE_TEST_SUITE_P(EachAndNone, AcceleratorsLeftOut,
                         ::testing::Combine(::testing::Range(size_t{0}, Renderer::kAccelerators + 1),
                                            ::testing::Values(Uint32(SDL_PIXELFORMAT_ARGB8888),
                                                              Uint32(SDL_PIXELFORMAT_XRGB8888))),
                         leftOutCaseName);

// A bird of the match as the game draws it, over a court: a frame of its sheet, held as the game's
// sprites hold theirs, with the bird's scale at each window size (0.6, and two thirds of that at
// 1280 x 720), facing either way, turned, at its own alpha or half of it, smoothed, in the ordinary blend.
struct BirdDraw {
    const char* name;
    double scale;
    bool flipped;
    double degrees;
    double alpha;
    Uint32 format;
};

class BirdDrawnAccelerated : public ::testing::TestWithParam<BirdDraw> {};

TEST_P(BirdDrawnAccelerated, LeavesTheFrameByteForByteAsThePlainPathDrawsIt) {
    const BirdDraw& c = GetParam();
    constexpr int w = 64, h = 48;
    std::mt19937 rng(7);
    const auto court = leftOutPicture(w, h, rng, true);
    const auto sheet = birdSheet();
    SDL_Surface* surface[2] = {nullptr, nullptr};
    SDL_Renderer* sdl[2] = {nullptr, nullptr};
    for (int i = 0; i < 2; ++i) {
        surface[i] = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, c.format);
        ASSERT_NE(surface[i], nullptr);
        sdl[i] = SDL_CreateSoftwareRenderer(surface[i]);
        ASSERT_NE(sdl[i], nullptr);
    }
    int body = 0;
    {
        Renderer accelerated(sdl[0], true), plain(sdl[1], true);
        for (size_t at = 0; at < Renderer::kAccelerators; ++at)
            plain.leaveOutAccelerator(at);
        for (int i = 0; i < 2; ++i) {
            Renderer& r = i == 0 ? accelerated : plain;
            auto root = std::make_shared<Sprite>();
            root->addChild(std::make_shared<Bitmap>(court));
            auto bird = std::make_shared<Sprite>();
            bird->graphics->drawTiles(
                sheet, spriteRecord(c.flipped ? 48.5 : 8.5, 10.25, 1, c.scale, c.flipped, c.degrees, c.alpha),
                true, kSpriteFlags);
            root->addChild(bird);
            r.setSoftwareTarget(surface[i]);
            // Twice: the second frame draws from what the first kept.
            for (int frame = 0; frame < 2; ++frame) {
                r.beginFrame(0x102030);
                r.renderTree(*root, Matrix(), ColorTransform());
                r.endFrame();
                SDL_RenderFlush(sdl[i]);
            }
        }
    }
    int differing = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto at = [&](int i) {
                return *reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface[i]->pixels) +
                                                          y * surface[i]->pitch + x * 4) &
                       0xFFFFFF;
            };
            differing += at(0) != at(1);
            body += at(1) == 0xFFF769u;
        }
    EXPECT_EQ(differing, 0);
    // The plain path drew the bird's body where it stands.
    if (c.alpha == 1) {
        EXPECT_GT(body, 25);
    }
    for (int i = 0; i < 2; ++i) {
        SDL_DestroyRenderer(sdl[i]);
        SDL_FreeSurface(surface[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(
    AsTheMatchDrawsIt, BirdDrawnAccelerated,
    ::testing::Values(BirdDraw{"Standing1920", 0.6, false, 0, 1, SDL_PIXELFORMAT_ARGB8888},
                      BirdDraw{"Standing1280", 0.4, false, 0, 1, SDL_PIXELFORMAT_ARGB8888},
                      BirdDraw{"Standing1280Window", 0.4, false, 0, 1, SDL_PIXELFORMAT_XRGB8888},
                      BirdDraw{"FacingLeft1280", 0.4, true, 0, 1, SDL_PIXELFORMAT_ARGB8888},
                      BirdDraw{"Turned1920", 0.6, false, 30, 1, SDL_PIXELFORMAT_ARGB8888},
                      BirdDraw{"HalfSeen1280", 0.4, false, 0, 0.5, SDL_PIXELFORMAT_ARGB8888},
                      BirdDraw{"Spectator1280", 1.0 / 3, false, 0, 1, SDL_PIXELFORMAT_XRGB8888}),
    [](const auto& info) { return std::string(info.param.name); });

// Drawing into a picture's own pixels (BitmapData::draw): the outline of a rectangle around a clear fill
// at fractional places, one-pixel lines, a clear circle, triangles of clear and opaque colours in an
// order whose clear ones part an opaque rectangle, and a translucent fill over what came before, onto
// pixels of every kind (clear ones of any colour, translucent, opaque).
void drawPictureScene(Renderer& renderer, uint32_t* pixels, int w, int h) {
    auto scene = std::make_shared<Sprite>();
    // Each shape a drawing of its own: one draw each.
    auto shape = [&scene]() -> Graphics& {
        auto sprite = std::make_shared<Sprite>();
        scene->addChild(sprite);
        return *sprite->graphics;
    };
    Graphics& outline = shape();
    outline.lineStyle(4.0, 0x00FFFF, 1.0);
    outline.beginFill(0xFFFFFF, 0.0);
    outline.drawRect(5.25, 4.6, w - 11.5, h - 9.2);
    outline.endFill();
    Graphics& lines = shape();
    lines.lineStyle(1.0, 0x343533, 1.0);
    for (int i = 1; i <= 3; ++i) {
        lines.moveTo(2, 2 + (h - 4) * 0.25 * i);
        lines.lineTo(w - 2, 2 + (h - 4) * 0.25 * i);
    }
    for (int i = 1; i <= 5; ++i) {
        lines.moveTo(2 + (w - 4) / 6.0 * i, 2);
        lines.lineTo(2 + (w - 4) / 6.0 * i, h - 2);
    }
    Graphics& circle = shape();
    circle.beginFill(0xFF0000, 0.0);
    circle.drawCircle(w * 0.5, h * 0.5, h * 0.3);
    circle.endFill();
    // The two halves of an opaque rectangle with a clear triangle between them, and another after.
    const std::vector<double> corners = {10, 10, 30, 10, 30, 20, 10, 20, 40, 30, 50, 40, 40, 40};
    const std::vector<int> order = {0, 1, 2, 4, 5, 6, 0, 2, 3, 4, 6, 5};
    const int32_t green = static_cast<int32_t>(0xFF00FF00u), clearGreen = 0x0000FF00;
    const std::vector<int32_t> colours = {green, green, green, green, clearGreen, clearGreen, clearGreen};
    shape().drawTriangles(corners, order, {}, TriangleCulling::NONE, &colours);
    Graphics& cover = shape();
    cover.beginFill(0x3366CC, 0.5);
    cover.drawRect(w * 0.3, 0, w * 0.2, h);
    cover.endFill();
    renderer.beginUnpremultipliedTarget(pixels, w, h, w);
    renderer.renderContent(*scene, Matrix(), ColorTransform());
    SDL_RenderFlush(renderer.sdl());
    renderer.endUnpremultipliedTarget();
}

class AcceleratorsLeftOutInPictures : public ::testing::TestWithParam<size_t> {};

TEST_P(AcceleratorsLeftOutInPictures, LeaveThePictureByteForByteAsThePlainPathDrawsIt) {
    const size_t leftOut = GetParam();
    constexpr int w = 64, h = 48;
    std::mt19937 rng(99);
    std::vector<uint32_t> pixels[2];
    pixels[0].resize(static_cast<size_t>(w) * h);
    for (uint32_t& p : pixels[0]) {
        const uint32_t kind = rng() % 3;
        p = (kind == 0 ? 0u : kind == 1 ? 0xFF000000u : (rng() & 0xFF000000u)) | (rng() & 0xFFFFFF);
    }
    pixels[1] = pixels[0];
    uint64_t taken = 0;
    for (int i = 0; i < 2; ++i) {
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormatFrom(pixels[i].data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface, nullptr);
        SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(sdl, nullptr);
        {
            Renderer renderer(sdl, false);
            for (size_t at = 0; at < Renderer::kAccelerators; ++at)
                if (i == 1 || at == leftOut) renderer.leaveOutAccelerator(at);
            drawPictureScene(renderer, pixels[i].data(), w, h);
            if (i == 0) taken = renderer.plainColoursTakenInPictures();
        }
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }
    int differing = 0;
    for (size_t p = 0; p < pixels[0].size(); ++p)
        differing += pixels[0][p] != pixels[1][p];
    EXPECT_EQ(differing, 0);
    // The outline with its clear fill, the lines (those ended, and the last, still open), the clear circle
    // and the triangles.
    EXPECT_EQ(taken, leftOut == 6 ? 0u : 5u);
}

std::string pictureCaseName(const ::testing::TestParamInfo<size_t>& info) {
    return kLeftOutNames[info.param];
}

INSTANTIATE_TEST_SUITE_P(EachAndNone, AcceleratorsLeftOutInPictures,
                         ::testing::Range(size_t{0}, Renderer::kAccelerators + 1), pictureCaseName);

} // namespace
