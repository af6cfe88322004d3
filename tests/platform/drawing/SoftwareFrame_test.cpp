#include "platform/display/Bitmap.h"
#include "platform/display/Matrix.h"
#include "platform/display/Sprite.h"
#include "platform/drawing/BitmapData.h"
#include "platform/drawing/ColorTransform.h"
#include "platform/drawing/Renderer.h"
#include "platform/drawing/Tilesheet.h"
#include "tests/support/AllocationCounter.h"
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace platform;

namespace {

constexpr int kFrameW = 96;
constexpr int kFrameH = 64;

std::shared_ptr<BitmapData> softwareFramePicture(int w, int h, std::mt19937& rng) {
    auto bitmap = std::make_shared<BitmapData>(w, h, true, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t rgb = rng() & 0xFFFFFF;
            const uint32_t kind = rng() % 4;
            bitmap->setPixel32(x, y,
                               kind == 0   ? rgb
                               : kind == 1 ? 0xFF000000u | rgb
                                           : ((rng() & 0xFF) << 24) | rgb);
        }
    return bitmap;
}

// The same pictures for each renderer, so that each keeps its own textures in them.
struct SoftwareFrameScene {
    std::shared_ptr<Sprite> root = std::make_shared<Sprite>();
    std::shared_ptr<BitmapData> backdrop;
    std::shared_ptr<Bitmap> still;
    std::vector<std::shared_ptr<Bitmap>> trail;

    SoftwareFrameScene() {
        std::mt19937 rng(77);
        backdrop = softwareFramePicture(kFrameW, kFrameH, rng);
        root->addChild(std::make_shared<Bitmap>(backdrop));
        still = std::make_shared<Bitmap>(softwareFramePicture(20, 14, rng));
        still->x = 30.5;
        still->y = 12.25;
        still->rotation = 33;
        still->alpha = 0.6;
        root->addChild(still);
        auto picture = softwareFramePicture(18, 22, rng);
        for (int i = 0; i < 6; ++i) {
            auto copy = std::make_shared<Bitmap>(picture, i % 2 == 0);
            root->addChild(copy);
            trail.push_back(copy);
        }
    }

    void step(int frame) {
        for (size_t i = 0; i < trail.size(); ++i) {
            trail[i]->x = 10 + 7.3 * frame + 5.1 * static_cast<double>(i);
            trail[i]->y = 40 - 2.7 * frame + 1.9 * static_cast<double>(i);
            trail[i]->rotation = frame % 3 == 0 ? 0 : 17.0 * frame + 11.0 * static_cast<double>(i);
            trail[i]->alpha = 0.15 * static_cast<double>(i + 1);
        }
        if (frame == 4) still->alpha = 0.3;            // a held-back draw changes
        if (frame == 6) backdrop->setPixel32(3, 3, 0); // and so do the first picture's pixels
    }
};

// One renderer draws into its surface knowing it (its own triangles, the frame's first draws kept as a
// layer), the other through SDL alone; frame after frame, as pictures move, fade, change and stay, the
// two surfaces must hold the same bytes, on the headless frame's ARGB8888 and on a window's XRGB8888.
class SoftwareFrameTargets : public ::testing::TestWithParam<Uint32> {
protected:
    void SetUp() override {
        for (int i = 0; i < 2; ++i) {
            surface[i] = SDL_CreateRGBSurfaceWithFormat(0, kFrameW, kFrameH, 32, GetParam());
            ASSERT_NE(surface[i], nullptr);
            sdl[i] = SDL_CreateSoftwareRenderer(surface[i]);
            ASSERT_NE(sdl[i], nullptr);
        }
    }
    void TearDown() override {
        for (int i = 0; i < 2; ++i) {
            if (sdl[i]) SDL_DestroyRenderer(sdl[i]);
            if (surface[i]) SDL_FreeSurface(surface[i]);
        }
    }
    // Rows of the two surfaces that are not byte for byte the same.
    int rowsDiffering() const {
        int wrong = 0;
        for (int y = 0; y < kFrameH; ++y)
            wrong += std::memcmp(static_cast<uint8_t*>(surface[0]->pixels) + y * surface[0]->pitch,
                                 static_cast<uint8_t*>(surface[1]->pixels) + y * surface[1]->pitch,
                                 kFrameW * 4) != 0;
        return wrong;
    }
    // One frame of `canvas` on both renderers, each cut to `clip` when one is given.
    // With `allocations`, what the fast renderer's frame allocates outside SDL is added to it.
    void drawBoth(Renderer& fast, Renderer& plain, DisplayObject& canvas, const SDL_Rect* clip = nullptr,
                  long* allocations = nullptr) {
        for (int i = 0; i < 2; ++i) {
            SDL_RenderSetClipRect(sdl[i], clip);
            Renderer& r = i == 0 ? fast : plain;
            std::optional<qvtest::AllocationCounter> counter;
            if (i == 0 && allocations) counter.emplace();
            r.beginFrame(0x203040);
            r.renderTree(canvas, Matrix(), ColorTransform());
            r.endFrame();
            SDL_RenderFlush(sdl[i]);
            if (counter) *allocations += counter->count() - counter->countThroughSdl();
        }
    }
    // Draws a backdrop of `tileW` by `tileH` tiles, each drawn 17/16 wide and 9/8 high (scales a float
    // holds exactly), smoothly, over ten frames of both renderers; the picture changes in frame 5 and a
    // clip cuts frame 3. Every frame must give SDL's bytes.
    void drawStretchedBackdrop(int tileW, int tileH, Renderer& fast, Renderer& plain);

    SDL_Surface* surface[2] = {nullptr, nullptr};
    SDL_Renderer* sdl[2] = {nullptr, nullptr};
};

TEST_P(SoftwareFrameTargets, DrawsTheSameBytesAsSdlFrameAfterFrame) {
    {
        Renderer fast(sdl[0], true), plain(sdl[1], true);
        fast.setSoftwareTarget(surface[0]);
        SoftwareFrameScene scenes[2];
        for (int frame = 0; frame < 8; ++frame) {
            const uint32_t stageColor = frame < 5 ? 0x203040 : 0x405060; // the clear changes too
            for (int i = 0; i < 2; ++i) {
                Renderer& r = i == 0 ? fast : plain;
                scenes[i].step(frame);
                r.beginFrame(stageColor);
                r.renderTree(*scenes[i].root, Matrix(), ColorTransform());
                r.endFrame();
                SDL_RenderFlush(sdl[i]);
            }
            EXPECT_EQ(rowsDiffering(), 0) << "rows differ in frame " << frame;
            EXPECT_EQ(fast.wholeTargetWrites(), plain.wholeTargetWrites());
        }
    }
}

// A frame that draws nothing is the clear alone, which the platform writes itself on a surface it
// knows: over whatever the surface held, inside a clip and a viewport that SDL's clear ignores.
TEST_P(SoftwareFrameTargets, AClearAloneFillsTheWholeSurfaceAsSdlDoes) {
    std::mt19937 rng(5);
    {
        Renderer fast(sdl[0], true), plain(sdl[1], true);
        fast.setSoftwareTarget(surface[0]);
        const SDL_Rect viewport{5, 7, 40, 30}, clip{2, 3, 11, 9};
        for (const uint32_t stageColor : {0x000000u, 0xFFFFFFu, 0x123456u, 0xFE0180u}) {
            std::vector<uint8_t> noise(static_cast<size_t>(surface[0]->pitch) * kFrameH);
            for (auto& b : noise)
                b = static_cast<uint8_t>(rng());
            for (int i = 0; i < 2; ++i) {
                std::memcpy(surface[i]->pixels, noise.data(), noise.size());
                SDL_RenderSetViewport(sdl[i], stageColor == 0x123456u ? &viewport : nullptr);
                SDL_RenderSetClipRect(sdl[i], stageColor == 0xFE0180u ? &clip : nullptr);
                Renderer& r = i == 0 ? fast : plain;
                r.beginFrame(stageColor);
                r.endFrame();
                SDL_RenderFlush(sdl[i]);
            }
            EXPECT_EQ(rowsDiffering(), 0) << "rows differ after clearing to " << std::hex << stageColor;
            EXPECT_EQ(fast.wholeTargetWrites(), plain.wholeTargetWrites());
        }
    }
}

// Sprites of two pictures taking turns, each one's quads a tile part of its own, overlapping the ones
// before them: the upright copies of a run of such parts are made together after it, so a later quad
// must still cover an earlier one of the other picture, and whatever else the graphics draw between them
// (a fill, a turned or mirrored quad, a coloured or faded one, a stretched one) must land in its turn.
TEST_P(SoftwareFrameTargets, TilePartsOfChangingPicturesKeepTheirOrder) {
    {
        Renderer fast(sdl[0], true), plain(sdl[1], true);
        fast.setSoftwareTarget(surface[0]);
        std::mt19937 rng(404);
        const std::shared_ptr<Tilesheet> sheets[2] = {
            std::make_shared<Tilesheet>(softwareFramePicture(12, 12, rng)),
            std::make_shared<Tilesheet>(softwareFramePicture(12, 12, rng))};
        constexpr int kFlags = Tilesheet::TILE_RECT | Tilesheet::TILE_TRANS_2x2 | Tilesheet::TILE_ALPHA;
        // What each run of quads is: most are plain upright copies.
        enum class Kind { Plain, Faded, Stretched, Mirrored, Turned, Fill };
        const Kind kinds[] = {Kind::Plain, Kind::Plain, Kind::Plain,     Kind::Faded,
                              Kind::Plain, Kind::Plain, Kind::Stretched, Kind::Mirrored,
                              Kind::Plain, Kind::Plain, Kind::Turned,    Kind::Fill};
        for (int frame = 0; frame < 6; ++frame) {
            auto canvas = std::make_shared<Sprite>();
            double x = 3.0 + frame, y = 2.5;
            for (int run = 0; run < 60; ++run) {
                const Kind kind = kinds[static_cast<size_t>(rng() % std::size(kinds))];
                if (kind == Kind::Fill) {
                    canvas->graphics->beginFill(0x3080F0u, 0.5);
                    canvas->graphics->drawRect(x - 4, y + 3, 14, 6);
                    canvas->graphics->endFill();
                    continue;
                }
                double a = 1, b = 0, c = 0, d = 1, alpha = 1;
                if (kind == Kind::Faded) alpha = 0.45;
                if (kind == Kind::Stretched) a = 1.5;
                if (kind == Kind::Mirrored) a = -1;
                if (kind == Kind::Turned) b = 0.4, c = -0.4;
                std::vector<double> quads;
                const int count = 1 + static_cast<int>(rng() % 2);
                for (int q = 0; q < count; ++q) {
                    // Each quad half over the one before, off the pixel grid now and then.
                    x += 5.0 + (rng() % 4) * 0.3;
                    if (x > kFrameW - 6) x = -4.0 + (rng() % 3), y += 7.25;
                    if (y > kFrameH - 4) y = -3.0;
                    quads.insert(quads.end(), {x, y, 0, 0, 12, 12, a, b, c, d, alpha});
                }
                canvas->graphics->drawTiles(sheets[run % 2], quads, false, kFlags);
            }
            drawBoth(fast, plain, *canvas);
            EXPECT_EQ(rowsDiffering(), 0) << "rows differ in frame " << frame;
        }
    }
}

// Tile records whose upright copies are planned straight from the records, against SDL drawing the same
// tiles: places off the pixel grid, scales a hair off 1 (a corner a float's step short of a whole pixel
// makes a picture one pixel narrower, and stretched), stretches, tiles cut by the target's edges and by a
// clip, both blends, tints and a faded parent. Now and then a part holds a turned or mirrored tile after
// upright ones: the whole part is then drawn the usual way, and the copies planned for its first tiles
// must be forgotten, not made as well.
TEST_P(SoftwareFrameTargets, TileRecordsCopiedStraightGiveSdlsBytes) {
    {
        Renderer fast(sdl[0], true), plain(sdl[1], true);
        fast.setSoftwareTarget(surface[0]);
        std::mt19937 rng(2027);
        const std::shared_ptr<Tilesheet> sheets[3] = {
            std::make_shared<Tilesheet>(softwareFramePicture(16, 16, rng)),
            std::make_shared<Tilesheet>(softwareFramePicture(9, 13, rng)),
            std::make_shared<Tilesheet>(softwareFramePicture(24, 7, rng))};
        auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        auto offGrid = [&](int lo, int hi) {
            const double whole = pick(lo, hi);
            switch (pick(0, 3)) {
            case 0:
                return whole;
            case 1:
                return whole + pick(1, 3) * 0.25;
            case 2:
                return whole + std::ldexp(1.0, -pick(18, 26)) * (pick(0, 1) ? 1 : -1);
            default:
                return whole + std::uniform_real_distribution<double>(0, 1)(rng);
            }
        };
        // A scale of exactly 1, a float's step or so away from it, or a stretch.
        auto scale = [&] {
            switch (pick(0, 9)) {
            case 0:
                return 1.0 + std::ldexp(1.0, -pick(20, 26));
            case 1:
                return 1.0 - std::ldexp(1.0, -pick(20, 26));
            case 2:
                return pick(1, 6) * 0.5;
            case 3:
                return 1.0 + pick(1, 9) * 0.01;
            default:
                return 1.0;
            }
        };
        auto multiplier = [&] {
            switch (pick(0, 3)) {
            case 0:
                return 0.0;
            case 1:
                return std::uniform_real_distribution<double>(0, 1)(rng);
            default:
                return 1.0;
            }
        };
        int parts = 0, straight = 0;
        for (int frame = 0; frame < 48; ++frame) {
            auto canvas = std::make_shared<Sprite>();
            canvas->x = offGrid(-2, 2);
            canvas->y = offGrid(-2, 2);
            canvas->scaleX = pick(0, 3) == 0 ? scale() : 1.0;
            canvas->scaleY = pick(0, 3) == 0 ? scale() : 1.0;
            if (pick(0, 5) == 0) canvas->alpha = multiplier();
            const int count = 1 + pick(0, 40);
            for (int part = 0; part < count; ++part, ++parts) {
                const size_t which = static_cast<size_t>(pick(0, 2));
                const BitmapData& picture = *sheets[which]->get_bitmap();
                int flags = Tilesheet::TILE_RECT | Tilesheet::TILE_TRANS_2x2 | Tilesheet::TILE_ALPHA;
                if (pick(0, 2) == 0) flags |= Tilesheet::TILE_RGB;
                if (pick(0, 3) == 0) flags |= Tilesheet::TILE_BLEND_ADD;
                std::vector<double> records;
                for (int n = pick(1, 3); n > 0; --n) {
                    const int sx = pick(0, picture.width - 1), sy = pick(0, picture.height - 1);
                    const int sw = pick(1, picture.width - sx), sh = pick(1, picture.height - sy);
                    double a = scale(), b = 0, c = 0, d = pick(0, 1) ? a : scale();
                    switch (pick(0, 29)) {
                    case 0:
                        a = -a;
                        break;
                    case 1:
                        d = -d;
                        break;
                    case 2:
                        b = 0.3, c = -0.3;
                        break;
                    default:
                        break;
                    }
                    records.insert(records.end(),
                                   {offGrid(-sw - 3, kFrameW + 2), offGrid(-sh - 3, kFrameH + 2), double(sx),
                                    double(sy), double(sw), double(sh), a, b, c, d});
                    if (flags & Tilesheet::TILE_RGB)
                        records.insert(records.end(), {multiplier(), multiplier(), multiplier()});
                    records.push_back(multiplier());
                }
                canvas->graphics->drawTiles(sheets[which], records, pick(0, 7) == 0, flags);
            }
            // Cut at the target's edges and well inside them.
            const SDL_Rect clip{pick(-3, 20), pick(-3, 20), pick(30, kFrameW + 3), pick(20, kFrameH + 3)};
            const bool clipped = pick(0, 2) == 0;
            drawBoth(fast, plain, *canvas, clipped ? &clip : nullptr);
            ASSERT_EQ(rowsDiffering(), 0) << "rows differ in frame " << frame << (clipped ? ", clipped" : "");
            EXPECT_EQ(plain.tilePartsCopiedStraight(), 0);
            straight += fast.tilePartsCopiedStraight();
        }
        // Most parts went straight from their records, and some the usual way.
        EXPECT_GT(straight, parts / 2);
        EXPECT_LT(straight, parts);
    }
}

// A picture copied straight onto the surface is read from its own pixels: it gets no texture, which on the
// software renderer would be a second copy of every pixel made on the frame the picture first shows. A
// quad that has to go to SDL (a turned one) still gets its texture, and both frames give SDL's bytes.
TEST_P(SoftwareFrameTargets, PicturesCopiedStraightAreNeverUploaded) {
    std::mt19937 rng(31);
    const auto sheet = std::make_shared<Tilesheet>(softwareFramePicture(40, 30, rng));
    const int flags = Tilesheet::TILE_RECT | Tilesheet::TILE_TRANS_2x2 | Tilesheet::TILE_ALPHA;
    {
        Renderer fast(sdl[0], true), plain(sdl[1], true);
        fast.setSoftwareTarget(surface[0]);
        for (const bool turned : {false, true}) {
            // A fill first, so that the picture is not the frame's first draw.
            auto canvas = std::make_shared<Sprite>();
            canvas->graphics->beginFill(0x808080, 1);
            canvas->graphics->drawRect(3, 4, 8, 8);
            canvas->graphics->endFill();
            canvas->graphics->drawTiles(sheet,
                                        {20.25, 10.5, 0, 0, 40, 30, turned ? 0.8 : 1.0, turned ? 0.6 : 0.0,
                                         turned ? -0.6 : 0.0, turned ? 0.8 : 1.0, 0.7},
                                        false, flags);
            const std::uint64_t uploaded = BitmapData::uploadedPixels();
            fast.beginFrame(0x203040);
            fast.renderTree(*canvas, Matrix(), ColorTransform());
            fast.endFrame();
            SDL_RenderFlush(sdl[0]);
            const std::uint64_t fastUploads = BitmapData::uploadedPixels() - uploaded;
            sheet->get_bitmap()->releaseTexture();
            plain.beginFrame(0x203040);
            plain.renderTree(*canvas, Matrix(), ColorTransform());
            plain.endFrame();
            SDL_RenderFlush(sdl[1]);
            sheet->get_bitmap()->releaseTexture();
            EXPECT_EQ(rowsDiffering(), 0) << (turned ? "turned" : "upright");
            if (turned)
                EXPECT_EQ(fastUploads, 40u * 30u);
            else
                EXPECT_EQ(fastUploads, 0u);
        }
    }
}

// The first draws of a frame are kept as a layer made from their textures, while they repeat. A picture
// of half a screen or more that has no texture is copied over the clear instead, frame after frame, with
// SDL's bytes: its texture would be a second copy of all its pixels made on the frame it first shows. A
// small one among the first draws still goes to the layer.
TEST_P(SoftwareFrameTargets, ALargePictureAmongTheFirstDrawsGetsNoTexture) {
    {
        Renderer fast(sdl[0], true), plain(sdl[1], true);
        fast.setSoftwareTarget(surface[0]);
        for (const bool big : {true, false}) {
            // The same picture for each renderer, so that each keeps its own texture in its own.
            std::shared_ptr<Tilesheet> sheets[2];
            for (auto& sheet : sheets) {
                std::mt19937 rng(91);
                sheet = std::make_shared<Tilesheet>(big ? softwareFramePicture(1440, 720, rng)
                                                        : softwareFramePicture(40, 30, rng));
            }
            std::uint64_t fastUploads = 0;
            int layerCopies = 0;
            // Two parts of the picture taking turns, as the frames of the credits' page do.
            for (int frame = 0; frame < 6; ++frame) {
                for (int i = 0; i < 2; ++i) {
                    auto canvas = std::make_shared<Sprite>();
                    canvas->graphics->drawTiles(sheets[i], {-3, 2, frame < 3 ? 0.0 : 4.0, 5, 36, 25}, true,
                                                Tilesheet::TILE_RECT);
                    Renderer& r = i == 0 ? fast : plain;
                    const std::uint64_t uploaded = BitmapData::uploadedPixels();
                    r.beginFrame(0x203040);
                    r.renderTree(*canvas, Matrix(), ColorTransform());
                    r.endFrame();
                    SDL_RenderFlush(sdl[i]);
                    if (i == 0) {
                        fastUploads += BitmapData::uploadedPixels() - uploaded;
                        layerCopies += fast.firstDrawsLayerCopies();
                    }
                }
                EXPECT_EQ(rowsDiffering(), 0) << (big ? "large" : "small") << ", frame " << frame;
            }
            if (big) {
                EXPECT_EQ(fastUploads, 0u) << "the large picture was given a texture";
                EXPECT_EQ(layerCopies, 0);
            } else {
                EXPECT_GT(layerCopies, 0) << "the small picture's repeated draws came from the layer";
            }
        }
    }
}

void SoftwareFrameTargets::drawStretchedBackdrop(int tileW, int tileH, Renderer& fast, Renderer& plain) {
    std::mt19937 rng(57);
    const auto sheet = std::make_shared<Tilesheet>(softwareFramePicture(tileW, tileH, rng));
    const int flags = Tilesheet::TILE_RECT | Tilesheet::TILE_TRANS_2x2;
    const double a = 17.0 / 16.0, d = 9.0 / 8.0;
    auto canvas = std::make_shared<Sprite>();
    fast.setSoftwareTarget(surface[0]);
    for (int frame = 0; frame < 10; ++frame) {
        canvas->graphics->clear();
        if (frame < 8) {
            // Scrolled down two pixels a frame, across half pixels now and then.
            const double top = -tileH + (2 * frame) % tileH + (frame % 3 == 2 ? 0.5 : 0), left = -5;
            std::vector<double> records;
            for (double y = top; y < kFrameH; y += tileH)
                for (double x = left; x < kFrameW; x += tileW)
                    records.insert(records.end(), {x, y, 0, 0, double(tileW), double(tileH), a, 0, 0, d});
            canvas->graphics->drawTiles(sheet, records, true, flags);
        }
        if (frame == 5) sheet->get_bitmap()->setPixel32(3, 3, 0x80FF0000u);
        const SDL_Rect clip{10, 6, 60, 40};
        drawBoth(fast, plain, *canvas, frame == 3 ? &clip : nullptr);
        EXPECT_EQ(rowsDiffering(), 0) << "rows differ in frame " << frame;
    }
}

// A picture repeated across the frame and drawn smoothly a pixel larger than its step, as a scrolling
// backdrop hides its seams: SDL stretches each copy afresh, every frame. Stretched once per picture and
// kept, the copies still give SDL's bytes, whether they lie inside the frame or reach past its edges, and
// where a clip inside the frame cuts them they are left to SDL. A change of the picture's pixels makes
// the stretch again, and a stretch no frame draws goes.

// A large picture is stretched once for each state of its pixels and kept while frames draw it.
TEST_P(SoftwareFrameTargets, ABackdropDrawnStretchedIsStretchedOnceAndGivesSdlsBytes) {
    Renderer fast(sdl[0], true), plain(sdl[1], true);
    drawStretchedBackdrop(64, 64, fast, plain);
    EXPECT_EQ(fast.smoothStretchesMade(), 2u) << "one stretch for each state of the picture";
    EXPECT_EQ(plain.smoothStretchesMade(), 0u);
    // Kept a while for the picture to come back, as an animation's frames do, then gone.
    EXPECT_EQ(fast.smoothStretchesKept(), 1u) << "gone two frames after the last drew it";
    Sprite nothing;
    for (uint64_t frame = 0; frame < RectangleCopies::kKeptStretchFrames; ++frame)
        drawBoth(fast, plain, nothing);
    EXPECT_EQ(fast.smoothStretchesKept(), 0u) << "kept after no frame drew it for a second";
}

// A small one is stretched once for each state of its picture as well, into room of its own kept apart
// from the large ones'.
TEST_P(SoftwareFrameTargets, ASmallTiledBackdropDrawnStretchedGivesSdlsBytes) {
    Renderer fast(sdl[0], true), plain(sdl[1], true);
    drawStretchedBackdrop(16, 8, fast, plain);
    EXPECT_EQ(fast.smoothStretchesMade(), 2u) << "one stretch for each state of the picture";
    EXPECT_EQ(plain.smoothStretchesMade(), 0u);
    EXPECT_EQ(fast.smoothStretchesKept(), 0u);
}

// More small stretches held back at once than room is kept for: a backdrop whose every tile is another part
// of its picture, drawn smoothly a little larger. Those that find no room free of the copies still held
// are made afresh, frame after frame, and every frame still gives SDL's bytes, before and after the
// picture changes.
TEST_P(SoftwareFrameTargets, MoreSmallStretchesAtOnceThanAreKeptGiveSdlsBytes) {
    Renderer fast(sdl[0], true), plain(sdl[1], true);
    fast.setSoftwareTarget(surface[0]);
    std::mt19937 rng(59);
    constexpr int kTile = 8, kAcross = kFrameW / kTile, kDown = kFrameH / kTile;
    const auto sheet = std::make_shared<Tilesheet>(softwareFramePicture(kFrameW, kFrameH, rng));
    std::vector<double> records;
    for (int ty = 0; ty < kDown; ++ty)
        for (int tx = 0; tx < kAcross; ++tx)
            records.insert(records.end(),
                           {tx * kTile - 0.5, ty * kTile - 0.25, double(tx * kTile), double(ty * kTile),
                            double(kTile), double(kTile), 17.0 / 16.0, 0, 0, 9.0 / 8.0});
    auto canvas = std::make_shared<Sprite>();
    canvas->graphics->drawTiles(sheet, records, true, Tilesheet::TILE_RECT | Tilesheet::TILE_TRANS_2x2);
    static_assert(kAcross * kDown > 64, "more parts than small stretches are kept");
    std::vector<uint64_t> made;
    for (int frame = 0; frame < 6; ++frame) {
        if (frame == 3) sheet->get_bitmap()->setPixel32(20, 20, 0x80FF0000u);
        const uint64_t before = fast.smoothStretchesMade();
        drawBoth(fast, plain, *canvas);
        EXPECT_EQ(rowsDiffering(), 0) << "rows differ in frame " << frame;
        made.push_back(fast.smoothStretchesMade() - before);
    }
    const uint64_t parts = kAcross * kDown;
    // Every part in the first frame and in the first after the change; in the others, those left over.
    EXPECT_EQ(made, (std::vector<uint64_t>{parts, parts - 64, parts - 64, parts, parts - 64, parts - 64}));
}

// A large picture, mostly clear, drawn smoothly at nine tenths of its size frame after frame (the court's
// outline in a window of 1280 by 720), blended, tinted and translucent, or added: a copy of its kept
// stretch passes the stretch's clear blocks by, as the picture passes its own when drawn unscaled, with
// SDL's bytes, from the frame the stretch is made in on; once the picture changes, its new stretch's blocks
// are passed by as soon. Beneath it a translucent picture leaves the target's top bytes set, which SDL's
// generic blitter zeroes under the clear pixels of a tinted or added copy onto a target without alpha.
TEST_P(SoftwareFrameTargets, ALargePictureDrawnScaledPassesItsStretchsClearBlocks) {
    struct Way {
        const char* name;
        int flags;
        std::vector<double> colour; // after the record's transform
    };
    const Way ways[] = {
        {"blended", 0, {}},
        {"tinted and translucent", Tilesheet::TILE_RGB | Tilesheet::TILE_ALPHA, {0.8, 0.5, 1, 0.6}},
        {"added", Tilesheet::TILE_BLEND_ADD, {}}};
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        Renderer fast(sdl[0], true), plain(sdl[1], true);
        fast.setSoftwareTarget(surface[0]);
        std::mt19937 rng(63);
        const auto outline = std::make_shared<Tilesheet>(std::make_shared<BitmapData>(600, 600, true, 0));
        for (int y = 0; y < 600; y += 3)
            for (int x = static_cast<int>(rng() % 150); x < 600; x += 150 + static_cast<int>(rng() % 100))
                outline->get_bitmap()->setPixel32(x, y, 0xFF000000u | (rng() & 0xFFFFFF));
        const auto veil =
            std::make_shared<Tilesheet>(std::make_shared<BitmapData>(kFrameW, kFrameH, true, 0x80C08040u));
        veil->get_bitmap()->setPixel32(0, 0, 0x40FFFFFFu); // not of one colour throughout
        auto canvas = std::make_shared<Sprite>();
        canvas->graphics->drawTiles(veil, {0, 0, 0, 0, double(kFrameW), double(kFrameH), 1, 0, 0, 1}, false,
                                    Tilesheet::TILE_RECT | Tilesheet::TILE_TRANS_2x2);
        std::vector<double> record = {-200, -301.5, 0, 0, 600, 600, 0.9, 0, 0, 0.9};
        record.insert(record.end(), way.colour.begin(), way.colour.end());
        canvas->graphics->drawTiles(outline, record, true,
                                    Tilesheet::TILE_RECT | Tilesheet::TILE_TRANS_2x2 | way.flags);
        std::vector<uint64_t> passing;
        for (int frame = 0; frame < 6; ++frame) {
            // Within the part of it the frame shows.
            if (frame == 3) outline->get_bitmap()->setPixel32(260, 360, 0xFF00FF00u);
            const uint64_t before = fast.copiesPassingClearBlocks();
            drawBoth(fast, plain, *canvas);
            EXPECT_EQ(rowsDiffering(), 0) << "rows differ in frame " << frame;
            passing.push_back(fast.copiesPassingClearBlocks() - before);
        }
        // From the frame each stretch is made in, marked as it is made.
        EXPECT_EQ(passing, (std::vector<uint64_t>{1, 1, 1, 1, 1, 1}));
        EXPECT_EQ(fast.smoothStretchesMade(), 2u);
    }
}

// A match's steady frames on the software target, where pictures come and go: a charging bird's aim line,
// its canvas redrawn every frame it shows and drawn a pixel narrower than itself (its corners a float's
// step short), so that each frame stretches it smoothly afresh; a bird drawn a pixel short now and then; a
// large, mostly clear picture drawn as it is in some frames only, its clear blocks looked over and then
// forgotten. Once each has come and gone, the frames build nothing on the heap, and still give SDL's
// bytes.
TEST_P(SoftwareFrameTargets, PicturesComingAndGoingBuildNothingOnceEachHasComeAndGone) {
    Renderer fast(sdl[0], true), plain(sdl[1], true);
    fast.setSoftwareTarget(surface[0]);
    std::mt19937 rng(61);
    const auto aimLine = std::make_shared<Tilesheet>(std::make_shared<BitmapData>(96, 96, true, 0));
    const auto bird = std::make_shared<Tilesheet>(softwareFramePicture(75, 180, rng));
    const auto outline = std::make_shared<Tilesheet>(std::make_shared<BitmapData>(520, 520, true, 0));
    for (int x = 0; x < 520; x += 40)
        outline->get_bitmap()->setPixel32(x, x, 0xFF808080u);
    const int flags = Tilesheet::TILE_RECT | Tilesheet::TILE_TRANS_2x2;
    auto layer = [&](const std::shared_ptr<Tilesheet>& sheet, double x, double y, double a, double d,
                     bool smooth) {
        const auto& picture = *sheet->get_bitmap();
        auto sprite = std::make_shared<Sprite>();
        sprite->graphics->drawTiles(
            sheet, {x, y, 0, 0, double(picture.width), double(picture.height), a, 0, 0, d}, smooth, flags);
        return sprite;
    };
    auto canvas = std::make_shared<Sprite>();
    const auto outlineLayer = layer(outline, -100, -200, 1, 1, false);
    const auto birdLayer = layer(bird, 20.5, -40, 74.0 / 75.0, 1, true);
    const auto aimLayer = layer(aimLine, -10.25, -12, 95.0 / 96.0, 1, true);
    for (const auto& child : {outlineLayer, birdLayer, aimLayer})
        canvas->addChild(child);
    constexpr int kCycle = 5;
    auto frame = [&](int n, long* allocations) {
        const int at = n % kCycle;
        outlineLayer->visible = at >= 1 && at <= 3;
        birdLayer->visible = at == 0;
        aimLayer->visible = at < 3;
        if (aimLayer->visible)
            aimLine->get_bitmap()->setPixel32(n % 96, 40, 0xFF00FF00u + static_cast<uint32_t>(n));
        // SDL's own are left out: the two renderers share the pictures, whose one texture each moves from
        // one SDL renderer to the other every frame, as the game's one renderer never has it.
        drawBoth(fast, plain, *canvas, nullptr, allocations);
        EXPECT_EQ(rowsDiffering(), 0) << "rows differ in frame " << n;
    };
    // Each comes and goes twice: the most of them at once have been drawn.
    int n = 0;
    for (; n < 2 * kCycle; ++n)
        frame(n, nullptr);
    const uint64_t stretchesBefore = fast.smoothStretchesMade();
    long allocations = 0;
    for (; n < 6 * kCycle; ++n)
        frame(n, &allocations);
    EXPECT_EQ(allocations, 0);
    // The aim line was stretched in each of its frames; the bird's stretch was kept for it to come back.
    EXPECT_EQ(fast.smoothStretchesMade() - stretchesBefore, 4u * 3);
}

// A bird kept stretched at one size and drawn, for the first time, a pixel or two wider, taller or shorter
// (landing on another fraction of a pixel), then at its own size again: each time the stretch takes over
// the room kept for the other, rather than making room of its own in the middle of play, and every frame
// still gives SDL's bytes.
TEST_P(SoftwareFrameTargets, ABirdDrawnAPixelOtherwiseTakesOverItsKeptStretch) {
    Renderer fast(sdl[0], true), plain(sdl[1], true);
    fast.setSoftwareTarget(surface[0]);
    std::mt19937 rng(67);
    const auto bird = std::make_shared<Tilesheet>(softwareFramePicture(75, 180, rng));
    const int flags = Tilesheet::TILE_RECT | Tilesheet::TILE_TRANS_2x2;
    auto canvas = std::make_shared<Sprite>();
    auto drawBird = [&](int wider, int taller, long* allocations) {
        canvas->graphics->clear();
        canvas->graphics->drawTiles(
            bird, {20.5, -10.25, 0, 0, 75, 180, (70.0 + wider) / 75.0, 0, 0, (170.0 + taller) / 180.0}, true,
            flags);
        drawBoth(fast, plain, *canvas, nullptr, allocations);
        EXPECT_EQ(rowsDiffering(), 0) << "rows differ, " << wider << " wider and " << taller << " taller";
    };
    // Drawn larger by far first, so that the stretcher's own tables have grown to every size below: only
    // the kept stretches are watched. That stretch is kept apart, for it to come back.
    drawBird(10, 10, nullptr);
    drawBird(0, 0, nullptr);
    drawBird(0, 0, nullptr);
    const uint64_t stretchesBefore = fast.smoothStretchesMade();
    const int otherwise[][2] = {{1, 0}, {0, 1}, {1, 1}, {-1, -1}, {2, 2}};
    long allocations = 0;
    for (const auto& o : otherwise) {
        drawBird(o[0], o[1], &allocations);
        drawBird(0, 0, &allocations);
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(fast.smoothStretchesMade() - stretchesBefore, 2u * std::size(otherwise));
    EXPECT_EQ(fast.smoothStretchesKept(), 2u);
}

// An aim line's canvas, redrawn every frame and drawn smoothly a pixel short of its size: each frame's
// stretch takes the room of the last frame's, which its changed picture never asks for again, so one
// stretch is kept however long it shows, and each frame still gives SDL's bytes.
TEST_P(SoftwareFrameTargets, APictureRedrawnEveryFrameKeepsOneStretch) {
    Renderer fast(sdl[0], true), plain(sdl[1], true);
    fast.setSoftwareTarget(surface[0]);
    const auto aimLine = std::make_shared<Tilesheet>(std::make_shared<BitmapData>(96, 96, true, 0));
    auto canvas = std::make_shared<Sprite>();
    canvas->graphics->drawTiles(aimLine, {-10.25, -12, 0, 0, 96, 96, 95.0 / 96.0, 0, 0, 1}, true,
                                Tilesheet::TILE_RECT | Tilesheet::TILE_TRANS_2x2);
    const uint64_t stretchesBefore = fast.smoothStretchesMade();
    for (int n = 0; n < 6; ++n) {
        aimLine->get_bitmap()->setPixel32(10 + n, 40, 0xFF00FF00u);
        drawBoth(fast, plain, *canvas);
        EXPECT_EQ(rowsDiffering(), 0) << "rows differ in frame " << n;
        EXPECT_EQ(fast.smoothStretchesKept(), 1u) << "in frame " << n;
    }
    EXPECT_EQ(fast.smoothStretchesMade() - stretchesBefore, 6u);
}

// A star burst's rays on the software target, over a court: small pictures drawn smoothly at a height of
// their own, one among turned ones in the same call and one alone, first short (a burst seen only as it
// fades) and then, in a later burst, at nearly their whole length. Drawn longer than ever, they build
// nothing on the heap, and still give SDL's bytes.
TEST_P(SoftwareFrameTargets, SmallPicturesStretchedLongerThanEverBuildNothing) {
    Renderer fast(sdl[0], true), plain(sdl[1], true);
    fast.setSoftwareTarget(surface[0]);
    std::mt19937 rng(62);
    const auto ray = std::make_shared<Tilesheet>(softwareFramePicture(10, 30, rng));
    const int flags = Tilesheet::TILE_RECT | Tilesheet::TILE_TRANS_2x2;
    const double cosine = std::cos(0.5), sine = std::sin(0.5);
    auto burst = std::make_shared<Sprite>(), lone = std::make_shared<Sprite>();
    burst->graphics->drawTiles(
        ray, {40, 4, 0, 0, 10, 30, cosine, sine, -sine, cosine, 12.25, 20, 0, 0, 10, 30, 1, 0, 0, 1}, true,
        flags);
    lone->graphics->drawTiles(ray, {70.5, 10, 0, 0, 10, 30, 1, 0, 0, 1}, true, flags);
    auto canvas = std::make_shared<Sprite>();
    canvas->addChild(std::make_shared<Bitmap>(softwareFramePicture(kFrameW, kFrameH, rng)));
    canvas->addChild(burst);
    canvas->addChild(lone);
    auto frame = [&](double length, long* allocations) {
        burst->scaleY = lone->scaleY = length;
        // SDL's own are left out: the two renderers share the pictures, whose one texture each moves from
        // one SDL renderer to the other every frame, as the game's one renderer never has it.
        drawBoth(fast, plain, *canvas, nullptr, allocations);
        EXPECT_EQ(rowsDiffering(), 0) << "rows differ at length " << length;
    };
    for (int n = 0; n < 12; ++n)
        frame(0.3 - 0.01 * n, nullptr);
    long allocations = 0;
    for (double length : {0.93, 0.9, 0.8, 0.5})
        frame(length, &allocations);
    EXPECT_EQ(allocations, 0);
}

// The frames of a full-screen animation (the title's picture), side by side in one sheet and shown in
// turn a few frames each, drawn at two thirds of their size as a window of 1280 by 720 draws the game:
// each frame is stretched once and kept, by the renderer's own path and by the copies onto the software
// target alike, and every frame gives the bytes of a renderer that keeps nothing from frame to frame.
TEST_P(SoftwareFrameTargets, AnAnimationsFramesDrawnScaledAreStretchedOnceEach) {
    Renderer fast(sdl[0], true), plain(sdl[1], true);
    fast.setSoftwareTarget(surface[0]);
    std::mt19937 rng(64);
    const int w = kFrameW * 3 / 2, h = kFrameH * 3 / 2;
    const auto sheet = std::make_shared<Tilesheet>(softwareFramePicture(2 * w, h, rng));
    auto canvas = std::make_shared<Sprite>();
    std::vector<uint8_t> kept(static_cast<size_t>(surface[1]->pitch) * kFrameH);
    const uint64_t fastBefore = fast.smoothStretchesMade();
    constexpr int kShownFor = 3, kFrames = 8 * kShownFor;
    for (int n = 0; n < kFrames; ++n) {
        const double at = (n / kShownFor) % 2 == 0 ? 0 : w;
        canvas->graphics->clear();
        canvas->graphics->drawTiles(sheet, {0, 0, at, 0, double(w), double(h), 2.0 / 3, 0, 0, 2.0 / 3}, true,
                                    Tilesheet::TILE_RECT | Tilesheet::TILE_TRANS_2x2);
        drawBoth(fast, plain, *canvas);
        std::memcpy(kept.data(), surface[1]->pixels, kept.size());
        {
            Renderer fresh(sdl[1], true);
            fresh.beginFrame(0x203040);
            fresh.renderTree(*canvas, Matrix(), ColorTransform());
            fresh.endFrame();
            SDL_RenderFlush(sdl[1]);
        }
        EXPECT_EQ(std::memcmp(kept.data(), surface[1]->pixels, kept.size()), 0) << "in frame " << n;
        EXPECT_EQ(rowsDiffering(), 0) << "rows differ in frame " << n;
    }
    EXPECT_EQ(plain.plainStretchesMade(), 2u);
    EXPECT_EQ(fast.smoothStretchesMade() - fastBefore, 2u);
}

INSTANTIATE_TEST_SUITE_P(HeadlessAndWindow, SoftwareFrameTargets,
                         ::testing::Values(Uint32(SDL_PIXELFORMAT_ARGB8888),
                                           Uint32(SDL_PIXELFORMAT_XRGB8888)),
                         [](const ::testing::TestParamInfo<Uint32>& info) {
                             // Past "SDL_PIXELFORMAT_".
                             return std::string(SDL_GetPixelFormatName(info.param) + 16);
                         });

} // namespace
