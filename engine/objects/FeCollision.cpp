/*
 * Answers pixel-level hit questions for sprites and builds walls around a camera's view. A sprite
 * pair goes through two stages: their boxes in the camera's screen space are intersected, and just
 * the overlapping part is then searched for a pixel that is opaque enough in both pictures. If
 * either sprite is turned, both are first redrawn into canvases borrowed from the bitmap pool, and
 * these go back to the pool before the answer is returned. The point test works in world
 * coordinates and uses no camera. The wall builder shares nothing with these tests except the
 * world bounds it may overwrite.
 */
#include "engine/objects/FeCollision.h"

#include <cmath>
#include <numbers>

#include "engine/core/base/FeG.h"
#include "engine/core/base/FeTypedGroup.h"
#include "engine/graphics/FeBitmapDataPool.h"
#include "engine/math/FeMath.h"
#include "engine/math/FeMatrix.h"
#include "engine/math/FePoint.h"
#include "engine/math/FeRect.h"
#include "engine/objects/FeCamera.h"
#include "engine/objects/FeSprite.h"
#include "engine/tile/FeTileblock.h"
#include "platform/drawing/BitmapData.h"

namespace feather {

namespace {

int32_t T(double value) {
    return FeMath::toInt(value);
}

// The picture of one side of the test: its pixels and the part of them that holds the picture (a pooled
// canvas may be larger than what was drawn into it).
struct Picture {
    // Either the sprite's own framePixels or a pooled canvas; pixelPerfectCheck has to know which,
    // since just the canvas may be given to the pool.
    std::shared_ptr<platform::BitmapData> pixels;
    int32_t width = 0;
    int32_t height = 0;
};

// Alpha of pixel (x, y) of the picture; anything outside what the picture holds is transparent, so an
// overlap that reaches past a picture never reads outside its pixels.
uint32_t alphaAt(const Picture& p, int32_t x, int32_t y) {
    if (!p.pixels || x < 0 || y < 0 || x >= p.width || y >= p.height) return 0;
    // The alpha is the top byte of the pixel, so 0x80FF0000 gives 128.
    return p.pixels->getPixel32(x, y) >> 24;
}

// A box in screen space. It stays fractional until the overlap is known, and pixel offsets are
// converted to integers at the end.
struct Bounds {
    double x, y, width, height;
};

Bounds screenBounds(FeSprite& sprite, const FeCamera& camera, bool considerRotation) {
    // The scroll share is made whole before it is subtracted, while the sprite's own fraction
    // stays in the result.
    double px = sprite.x - T(camera.scroll->x * sprite.scrollFactor->x) - sprite.offset->x;
    double py = sprite.y - T(camera.scroll->y * sprite.scrollFactor->y) - sprite.offset->y;
    if (!considerRotation)
        return Bounds{px, py, static_cast<double>(sprite.frameWidth),
                      static_cast<double>(sprite.frameHeight)};
    // For a turned sprite the box is a square around the origin whose half side is the distance
    // from the frame's corner to the origin. An origin of (3, 4) gives radius 5, so the box is 10
    // by 10 and starts at (px - 2, py - 1). With a centred origin it holds the frame at any angle.
    double cx = sprite.origin->x, cy = sprite.origin->y;
    double radius = std::sqrt(cx * cx + cy * cy);
    return Bounds{px + cx - radius, py + cy - radius, 2 * radius, 2 * radius};
}

// The sprite's frame pixels, turned about its origin into a pooled canvas of the bounds' size.
Picture rotatedPicture(FeSprite& sprite, const Bounds& bounds) {
    int32_t w = T(std::floor(bounds.width)), h = T(std::floor(bounds.height));
    platform::Matrix matrix;
    // The order matters: the origin moves to (0, 0), the turn happens about that point, and the
    // origin then lands on the canvas centre, which is where screenBounds assumed it to be.
    matrix.translate(-sprite.origin->x, -sprite.origin->y);
    matrix.rotate(sprite.angle * std::numbers::pi / 180);
    matrix.translate(bounds.width * 0.5, bounds.height * 0.5);
    // The canvas is on loan, and the caller must put it back.
    auto canvas = FeBitmapDataPool::get(w, h, true, 0x00000000u, false);
    if (sprite.framePixels) canvas->draw(sprite.framePixels, matrix);
    return Picture{canvas, w, h};
}

} // namespace

bool FeCollision::pixelPerfectCheck(const std::shared_ptr<FeSprite>& Contact,
                                    const std::shared_ptr<FeSprite>& Target, int32_t AlphaTolerance,
                                    const std::shared_ptr<FeCamera>& Camera) {
    if (!Contact || !Target) return false;
    // One turned sprite is enough to send both through the square boxes and canvases, so an angle
    // of 0 on the other side needs no case of its own.
    bool considerRotation = Contact->angle != 0 || Target->angle != 0;
    std::shared_ptr<FeCamera> camera = Camera ? Camera : FeG::camera;
    if (!camera) return false;
    Bounds a = screenBounds(*Contact, *camera, considerRotation);
    Bounds b = screenBounds(*Target, *camera, considerRotation);
    // The overlap of the two boxes, all zero when they are apart.
    double left = std::max(a.x, b.x), right = std::min(a.x + a.width, b.x + b.width);
    double top = std::max(a.y, b.y), bottom = std::min(a.y + a.height, b.y + b.height);
    double iw = 0, ih = 0, ix = 0, iy = 0;
    if (left < right && top < bottom) {
        ix = left;
        iy = top;
        iw = right - left;
        ih = bottom - top;
    }
    // An overlap narrower or lower than one pixel counts as a miss, which also keeps zero sizes
    // away from the division in hitAt.
    if (iw == 0 || ih == 0 || iw < 1 || ih < 1) return false;

    // The frames are drawn before framePixels is read below, since the pictures keep the pointers
    // found at that moment.
    Contact->drawFrame();
    Target->drawFrame();
    Picture testA{Contact->framePixels, 0, 0};
    Picture testB{Target->framePixels, 0, 0};
    if (testA.pixels) {
        testA.width = testA.pixels->width;
        testA.height = testA.pixels->height;
    }
    if (testB.pixels) {
        testB.width = testB.pixels->width;
        testB.height = testB.pixels->height;
    }
    int32_t overlapWidth = T(iw), overlapHeight = T(ih);
    if (considerRotation) {
        // From here to the put calls at the end there must be no early return, or the two canvases
        // would not go back to the pool.
        testA = rotatedPicture(*Contact, a);
        testB = rotatedPicture(*Target, b);
    }
    // The overlap's corner in each picture's own pixels. With a.x = 10 and b.x = 14 the overlap
    // starts at 14, so ax is 4 and bx is 0.
    int32_t ax = T(ix - a.x), ay = T(iy - a.y), bx = T(ix - b.x), by = T(iy - b.y);

    // Widened to 64 bits before multiplying, so a large overlap cannot overflow the count.
    int64_t n = int64_t{overlapWidth} * overlapHeight;
    auto hitAt = [&](int64_t k) {
        // Turns a running index into column and row: with a width of 5, index 7 is column 2 of row
        // 1.
        int32_t dx = static_cast<int32_t>(k % overlapWidth), dy = static_cast<int32_t>(k / overlapWidth);
        // A tolerance of 0 or less accepts transparent pixels too, so the boxes overlapping by a
        // pixel is then already a hit.
        return alphaAt(testA, ax + dx, ay + dy) >= static_cast<uint32_t>(std::max(AlphaTolerance, 0)) &&
               alphaAt(testB, bx + dx, by + dy) >= static_cast<uint32_t>(std::max(AlphaTolerance, 0));
    };
    bool hit = false;
    // Every other pixel first: a solid overlap is found after a few reads.
    for (int64_t k = 0; k < n && !hit; k += 2)
        hit = hitAt(k);
    // The odd indices complete the search, so a miss costs one test for each pixel of the overlap.
    for (int64_t k = 1; k < n && !hit; k += 2)
        hit = hitAt(k);
    // Without rotation the pictures are the sprites' own framePixels, which must not be given to
    // the pool.
    if (considerRotation) {
        FeBitmapDataPool::put(testA.pixels);
        FeBitmapDataPool::put(testB.pixels);
    }
    return hit;
}

// The box test comes first and spares drawing the frame for points that are clearly outside.
bool FeCollision::pixelPerfectPointCheck(int32_t PointX, int32_t PointY,
                                         const std::shared_ptr<FeSprite>& Target, int32_t AlphaTolerance) {
    if (!Target) return false;
    if (!FeMath::pointInCoordinates(PointX, PointY, std::floor(Target->x), std::floor(Target->y),
                                    T(Target->get_width()), T(Target->get_height())))
        return false;
    if (FeG::renderTile) Target->drawFrame();
    if (!Target->framePixels) return false;
    // The far edges count as inside the box; past the picture the pixel is transparent.
    uint32_t pixel =
        Target->framePixels->getPixel32(T(std::floor(PointX - Target->x)), T(std::floor(PointY - Target->y)));
    int32_t alpha = static_cast<int32_t>(pixel >> 24);
    // In tile mode the sprite's own alpha is applied here: a pixel of 200 on a sprite at 0.5
    // counts as 100.
    if (FeG::renderTile) alpha = T(alpha * Target->alpha);
    return alpha >= AlphaTolerance;
}

// Camera must not be null. Positions are rounded down to whole pixels when the blocks are made.
std::shared_ptr<FeTypedGroup<FeBasic>> FeCollision::createCameraWall(const std::shared_ptr<FeCamera>& Camera,
                                                                     bool PlaceOutside, int32_t Thickness,
                                                                     bool AdjustWorldBounds) {
    const double cx = Camera->x, cy = Camera->y;
    const int32_t cw = Camera->width, ch = Camera->height, t = Thickness;
    auto block = [](double x, double y, int32_t w, int32_t h) {
        return std::make_shared<FeTileblock>(static_cast<int32_t>(std::floor(x)),
                                             static_cast<int32_t>(std::floor(y)), w, h);
    };
    std::shared_ptr<FeTileblock> left, right, top, bottom;
    if (PlaceOutside) {
        // Outside, the top and bottom walls reach past the view by one thickness on either side
        // and so take in the corners.
        left = block(cx - t, cy + t, t, ch - 2 * t);
        right = block(cx + cw, cy + t, t, ch - 2 * t);
        top = block(cx - t, cy - t, cw + 2 * t, t);
        bottom = block(cx - t, ch, cw + 2 * t, t);
    } else {
        // Inside, the side walls leave the corners to the top and bottom walls. A 320 by 240 view
        // at (0, 0) with thickness 10 gets sides 220 high starting at y 10, and a bottom wall at y
        // 230.
        left = block(cx, cy + t, t, ch - 2 * t);
        right = block(cx + cw - t, cy + t, t, ch - 2 * t);
        top = block(cx, cy, cw, t);
        bottom = block(cx, ch - t, cw, t);
    }
    // The bounds are overwritten in place. With outside walls they grow by the thickness on each
    // side, so the walls themselves lie within them.
    if (AdjustWorldBounds && FeG::worldBounds != nullptr) {
        FeRect* bounds = FeG::worldBounds;
        if (PlaceOutside) {
            bounds->x = cx - t;
            bounds->y = cy - t;
            bounds->width = cw + 2 * t;
            bounds->height = ch + 2 * t;
        } else {
            bounds->x = cx;
            bounds->y = cy;
            bounds->width = cw;
            bounds->height = ch;
        }
    }
    auto walls = std::make_shared<FeTypedGroup<FeBasic>>();
    walls->add(left);
    walls->add(right);
    walls->add(top);
    walls->add(bottom);
    return walls;
}

} // namespace feather
