/*
 * Describes one picture on a sheet and converts between three spaces: the sheet, the upright
 * picture, and the source box in which the trimmed picture sits at offset. set_frame stores the
 * sheet rectangle and its texture coordinates, and cacheFrameMatrix then derives the matrices that
 * painting and drawing start from, so it has to follow a change of rectangle, offset or angle.
 * Clipping, sub-frames and copies fill another frame in that same order. The members matrix, rect,
 * point1 and point2 are scratch space shared by the methods, so a value left in them lasts only
 * until the next call.
 */
#include "engine/graphics/frames/FeFrame.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "engine/core/base/FeG.h"
#include "engine/graphics/FeGraphic.h"
#include "platform/drawing/BitmapData.h"

namespace feather {

namespace {

// Adds a turn after the existing transform, sending (x, y) to (-y, x). Exchanging the fields keeps
// the numbers exact, where a sine and cosine would leave rounding errors.
void quarterTurnForward(platform::Matrix& m) {
    m.setTo(-m.b, m.a, -m.d, m.c, -m.ty, m.tx);
}

// The inverse of quarterTurnForward: (x, y) goes to (y, -x).
void quarterTurnBack(platform::Matrix& m) {
    m.setTo(m.b, -m.a, m.d, -m.c, m.ty, -m.tx);
}

void copyInto(std::array<double, 6>& target, const platform::Matrix& m) {
    target = {m.a, m.b, m.c, m.d, m.tx, m.ty};
}

void copyFrom(platform::Matrix& m, const std::array<double, 6>& source) {
    m.setTo(source[0], source[1], source[2], source[3], source[4], source[5]);
}

// Leading white space, a sign and decimal digits, or "0x" and hexadecimal digits; no digits read as 0.
int64_t readInteger(const std::string& text) {
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return std::strtoll(text.c_str() + 2, nullptr, 16);
    return std::strtoll(text.c_str(), nullptr, 10);
}

} // namespace

// The frame has no rectangle yet; until set_frame is called the matrix code yields the identity.
FeFrame::FeFrame(FeGraphic* parent, int32_t angle, bool flipX, bool flipY)
    : parent(parent), angle(angle), flipX(flipX), flipY(flipY), sourceSize(FePoint::get()),
      offset(FePoint::get()) {}

// Builds the way from the sheet into the source box: move the region's corner to the origin, turn
// it upright, shift it back into positive coordinates, then add the trim offset. Without blit the
// first move is left out, for coordinates that already start at the region's corner.
FeMatrix* FeFrame::prepareBlitMatrix(FeMatrix* mat, bool blit) {
    mat->identity();
    if (!frame) return mat;
    if (blit) mat->translate(-frame->x, -frame->y);
    if (angle == 90) {
        quarterTurnForward(*mat);
        mat->translate(frame->height, 0);
    } else if (angle == -90) {
        // The turn leaves y between -width and 0. A stored region of 50 by 30 needs a shift of 50
        // down and then covers 30 by 50 upright.
        quarterTurnBack(*mat);
        mat->translate(0, frame->width);
    }
    mat->translate(offset->x, offset->y);
    return mat;
}

void FeFrame::cacheFrameMatrix() {
    if (_destroyed) return;
    prepareBlitMatrix(&matrix, true);
    copyInto(blitMatrix, matrix);
    // tileMatrix keeps its old content when tiles are not in use; prepareMatrix does not read it
    // while renderBlit is set.
    if (FeG::renderTile) {
        prepareBlitMatrix(&matrix, false);
        copyInto(tileMatrix, matrix);
    }
}

// Turns and flips within the source box, so the result again begins at (0, 0). The flips come
// after the turn and act on the turned picture.
FeMatrix* FeFrame::rotateAndFlip(FeMatrix* mat, int32_t rotation, bool doFlipX, bool doFlipY) {
    if (_destroyed) return mat;
    double w = static_cast<int64_t>(sourceSize->x);
    double h = static_cast<int64_t>(sourceSize->y);
    // A turned box of 30 by 50 is 50 by 30, and the flips below need that new size to shift back.
    if (rotation != 0) std::swap(w, h);
    if (rotation == 90) {
        quarterTurnForward(*mat);
        mat->translate(sourceSize->y, 0);
    } else if (rotation == -90) {
        quarterTurnBack(*mat);
        mat->translate(0, sourceSize->x);
    }
    if (doFlipX) {
        // Mirroring sends 0..w to -w..0 and the shift brings it back: with w 30, x 5 goes to -5
        // and then to 25.
        mat->scale(-1, 1);
        mat->translate(w, 0);
    }
    if (doFlipY) {
        mat->scale(1, -1);
        mat->translate(0, h);
    }
    return mat;
}

// Starts from the cached matrix, so cacheFrameMatrix must have run. The flips are applied as
// given; combining them with the frame's own is left to the caller.
FeMatrix* FeFrame::prepareTransformedBlitMatrix(FeMatrix* mat, int32_t rotation, bool doFlipX, bool doFlipY) {
    copyFrom(*mat, blitMatrix);
    return rotateAndFlip(mat, rotation, doFlipX, doFlipY);
}

FeMatrix* FeFrame::prepareMatrix(FeMatrix* mat, int32_t rotation, bool FlipX, bool FlipY) {
    if (FeG::renderBlit) {
        mat->identity();
        return mat;
    }
    copyFrom(*mat, tileMatrix);
    // A requested flip cancels the frame's own: only when exactly one of the two is set is the
    // picture mirrored.
    bool doFlipX = FlipX != flipX;
    bool doFlipY = FlipY != flipY;
    if (rotation == 0 && !doFlipX && !doFlipY) return mat;
    return rotateAndFlip(mat, rotation, doFlipX, doFlipY);
}

FeMatrix* FeFrame::fillBlitMatrix(FeMatrix* mat) {
    copyFrom(*mat, blitMatrix);
    return mat;
}

// Returns the bitmap to paint on, which need not be the one passed in: a wrong size with
// disposeIfNotEqual disposes it and makes a new one. Callers must go on with the returned bitmap.
// Without that flag a bitmap of another size is kept.
std::shared_ptr<platform::BitmapData> FeFrame::checkInputBitmap(std::shared_ptr<platform::BitmapData> bmd,
                                                                const platform::Point& point,
                                                                int32_t rotation, bool mergeAlpha,
                                                                bool disposeIfNotEqual) {
    // A destroyed frame has no sourceSize, and paint calls this before testing for that, so the
    // size falls back to 0 by 0.
    int w = sourceSize ? static_cast<int>(sourceSize->x) : 0;
    int h = sourceSize ? static_cast<int>(sourceSize->y) : 0;
    if (rotation != 0) std::swap(w, h);
    if (bmd != nullptr && disposeIfNotEqual && (bmd->width != w || bmd->height != h)) {
        bmd->dispose();
        bmd = nullptr;
    }
    if (bmd == nullptr)
        return std::make_shared<platform::BitmapData>(std::max(w, 0), std::max(h, 0), true, 0);
    // Without merging, only the box at point is cleared; the rest of the bitmap keeps its content.
    if (!mergeAlpha) {
        rect.setTo(point.x, point.y, w, h);
        bmd->fillRect(rect, 0);
    }
    return bmd;
}

std::shared_ptr<platform::BitmapData> FeFrame::paint(std::shared_ptr<platform::BitmapData> bmd,
                                                     const platform::Point* point, bool mergeAlpha,
                                                     bool disposeIfNotEqual) {
    if (point == nullptr) {
        point1.setTo(0, 0);
        point = &point1;
    }
    // A copy, because point may refer to a scratch point of this frame that is overwritten further
    // down.
    platform::Point at = *point;
    bmd = checkInputBitmap(bmd, at, 0, mergeAlpha, disposeIfNotEqual);
    if (type == EMPTY || _destroyed || parent == nullptr || parent->bitmap == nullptr) return bmd;
    if (angle != 0) {
        fillBlitMatrix(&matrix);
        matrix.translate(at.x, at.y);
        // draw sends the whole sheet through the matrix, so the clip is what keeps neighbouring
        // pictures out of the result.
        platform::Rectangle clip = getDrawFrameRect(matrix);
        bmd->draw(parent->bitmap, static_cast<platform::Matrix>(matrix), std::nullopt, std::nullopt, clip,
                  false);
        return bmd;
    }
    // An unturned region needs no matrix: its pixels are copied straight to the point moved by the
    // trim offset.
    point2.setTo(offset->x + at.x, offset->y + at.y);
    rect.setTo(frame->x, frame->y, frame->width, frame->height);
    bmd->copyPixels(parent->bitmap, rect, point2, nullptr, std::nullopt, mergeAlpha);
    return bmd;
}

std::shared_ptr<platform::BitmapData>
FeFrame::paintRotatedAndFlipped(std::shared_ptr<platform::BitmapData> bmd, const platform::Point* point,
                                int32_t rotation, bool FlipX, bool FlipY, bool mergeAlpha,
                                bool disposeIfNotEqual) {
    // An empty frame with a rotation goes on instead, since checkInputBitmap must then exchange
    // width and height.
    if (type == EMPTY && rotation == 0) return paint(bmd, point, mergeAlpha, disposeIfNotEqual);
    if (point == nullptr) {
        point2.setTo(0, 0);
        point = &point2;
    }
    platform::Point at = *point;
    bmd = checkInputBitmap(bmd, at, rotation, mergeAlpha, disposeIfNotEqual);
    if (type == EMPTY || _destroyed || parent == nullptr || parent->bitmap == nullptr) return bmd;
    prepareTransformedBlitMatrix(&matrix, rotation, FlipX != flipX, FlipY != flipY);
    matrix.translate(at.x, at.y);
    platform::Rectangle clip = getDrawFrameRect(matrix);
    bmd->draw(parent->bitmap, static_cast<platform::Matrix>(matrix), std::nullopt, std::nullopt, clip, false);
    return bmd;
}

// The result is the scratch member rect, which callers copy before using it. Two opposite corners
// are enough because the matrices hold only quarter turns, flips and shifts; minimum and maximum
// are needed since those can exchange the corners.
platform::Rectangle& FeFrame::getDrawFrameRect(const FeMatrix& mat) {
    if (!frame) {
        rect.setTo(0, 0, 0, 0);
        return rect;
    }
    platform::Point p1 = mat.transformPoint(platform::Point(frame->x, frame->y));
    platform::Point p2 =
        mat.transformPoint(platform::Point(frame->x + frame->width, frame->y + frame->height));
    double left = std::min(p1.x, p2.x), top = std::min(p1.y, p2.y);
    rect.setTo(left, top, std::max(p1.x, p2.x) - left, std::max(p1.y, p2.y) - top);
    return rect;
}

// Makes a used or even destroyed frame fit for filling: the points that destroy released are taken
// anew and the old rectangle is dropped.
void FeFrame::resetTarget(const std::shared_ptr<FeFrame>& target) {
    target->parent = parent;
    target->angle = angle;
    target->_destroyed = false;
    if (!target->sourceSize) target->sourceSize = FePoint::get();
    if (!target->offset) target->offset = FePoint::get();
    target->set_frame(nullptr);
}

// Takes a box inside the upright picture back to the sheet, undoing the turn of prepareBlitMatrix.
// For a region at (100, 20) of 50 by 30 and angle -90, the box (0, 0, 10, 20) turns into (30, 0,
// 20, 10) and then moves to (130, 20, 20, 10).
void FeFrame::mapBoxToSheet(FeRect* result) {
    if (angle != 0) {
        matrix.identity();
        if (angle == -90) {
            quarterTurnForward(matrix);
            matrix.translate(frame->width, 0);
        } else if (angle == 90) {
            quarterTurnBack(matrix);
            matrix.translate(0, frame->height);
        }
        platform::Point p1 = matrix.transformPoint(platform::Point(result->x, result->y));
        platform::Point p2 =
            matrix.transformPoint(platform::Point(result->x + result->width, result->y + result->height));
        double left = std::min(p1.x, p2.x), top = std::min(p1.y, p2.y);
        result->set(left, top, std::max(p1.x, p2.x) - left, std::max(p1.y, p2.y) - top);
    }
    result->offset(frame->x, frame->y);
}

// Keeps the source size and only shrinks the visible part, so the clipped picture stays where it
// was. clip is in source box coordinates.
std::shared_ptr<FeFrame> FeFrame::clipTo(FeRect* clip, std::shared_ptr<FeFrame> clippedFrame) {
    if (clippedFrame == nullptr)
        clippedFrame = std::make_shared<FeFrame>(parent, angle);
    else
        resetTarget(clippedFrame);
    if (_destroyed) return clippedFrame;
    clippedFrame->sourceSize->set(sourceSize->x, sourceSize->y);
    clippedFrame->name = name;
    if (type == EMPTY) {
        clippedFrame->type = EMPTY;
        clippedFrame->offset->set(0, 0);
        return clippedFrame;
    }
    double w = frame->width, h = frame->height;
    // The stored region of a turned frame has its sides exchanged; the intersection needs the
    // upright size.
    if (angle != 0) std::swap(w, h);
    FeRect box(0, 0, w, h);
    // Moves the caller's rectangle into picture coordinates for the intersection; it is moved back
    // before the method ends.
    clip->x -= offset->x;
    clip->y -= offset->y;
    bool weak = clip->_weak;
    // Unmarked as weak for this call, since clip is still needed afterwards and must not be
    // returned to its pool yet.
    clip->_weak = false;
    FeRect* result = box.intersection(clip, FeRect::get(0, 0, 0, 0));
    clip->_weak = weak;
    if (result->width == 0 || result->height == 0) {
        clippedFrame->type = EMPTY;
        result->set(0, 0, 0, 0);
        clippedFrame->set_frame(result);
        clippedFrame->offset->set(0, 0);
    } else {
        clippedFrame->type = REGULAR;
        // The offset has to be taken before mapBoxToSheet turns result into sheet coordinates.
        // With offset 5, a picture 20 wide and a clip from 0 to 15, the intersection is 0 to 10
        // and the new offset is again 5.
        clippedFrame->offset->set(result->x + offset->x, result->y + offset->y);
        mapBoxToSheet(result);
        clippedFrame->set_frame(result);
        clippedFrame->cacheFrameMatrix();
    }
    clip->x += offset->x;
    clip->y += offset->y;
    clip->putWeak();
    return clippedFrame;
}

// Unlike clipTo, the region r becomes the new source box: its size is the new source size and
// offsets are counted from its corner.
std::shared_ptr<FeFrame> FeFrame::subFrameTo(FeRect* r, std::shared_ptr<FeFrame> frameToFill) {
    if (frameToFill == nullptr)
        frameToFill = std::make_shared<FeFrame>(parent, angle);
    else
        resetTarget(frameToFill);
    if (_destroyed) return frameToFill;
    frameToFill->sourceSize->set(r->width, r->height);
    if (type == EMPTY) {
        frameToFill->type = EMPTY;
        frameToFill->offset->set(0, 0);
        return frameToFill;
    }
    double w = frame->width, h = frame->height;
    if (angle != 0) std::swap(w, h);
    FeRect box(0, 0, w, h);
    double ox = std::max(offset->x, 0.0), oy = std::max(offset->y, 0.0);
    r->x -= ox;
    r->y -= oy;
    bool weak = r->_weak;
    r->_weak = false;
    FeRect* result = box.intersection(r, FeRect::get(0, 0, 0, 0));
    r->_weak = weak;
    // r must be back in source coordinates before the new offset is worked out from it below.
    r->x += ox;
    r->y += oy;
    if (result->width == 0 || result->height == 0) {
        frameToFill->type = EMPTY;
        result->set(0, 0, 0, 0);
        frameToFill->set_frame(result);
        frameToFill->offset->set(0, 0);
    } else {
        frameToFill->type = REGULAR;
        // With offset 5 and r starting at 2 with width 10, the shifted region runs from -3 to 7
        // and meets the picture from 0 to 7; the new offset is 0 - 2 + 5 = 3.
        frameToFill->offset->set(result->x - r->x + offset->x, result->y - r->y + offset->y);
        mapBoxToSheet(result);
        frameToFill->set_frame(result);
        frameToFill->cacheFrameMatrix();
    }
    r->putWeak();
    return frameToFill;
}

std::shared_ptr<FeFrame> FeFrame::setBorderTo(FePoint* border, std::shared_ptr<FeFrame> frameToFill) {
    // The border comes off both sides, so a 32 by 32 source with border (1, 1) keeps (1, 1, 30,
    // 30).
    FeRect r(border->x, border->y, sourceSize->x - 2 * border->x, sourceSize->y - 2 * border->y);
    std::shared_ptr<FeFrame> result = subFrameTo(&r, frameToFill);
    // subFrameTo does not carry the name over, and lookups by name in the bordered collection need
    // it.
    result->name = name;
    return result;
}

std::shared_ptr<FeFrame> FeFrame::copyTo(std::shared_ptr<FeFrame> clone) {
    if (clone == nullptr)
        clone = std::make_shared<FeFrame>(parent, angle);
    else
        resetTarget(clone);
    if (_destroyed) return clone;
    clone->offset->set(offset->x, offset->y);
    clone->flipX = flipX;
    clone->flipY = flipY;
    clone->sourceSize->set(sourceSize->x, sourceSize->y);
    // The clone gets a rectangle of its own, because set_frame makes its frame the owner.
    clone->set_frame(frame ? FeRect::get(frame->x, frame->y, frame->width, frame->height) : nullptr);
    clone->type = type;
    clone->name = name;
    clone->cacheFrameMatrix();
    return clone;
}

// Releases the pooled objects and may be called twice. Other methods test _destroyed before they
// follow these pointers.
void FeFrame::destroy() {
    if (_destroyed) return;
    _destroyed = true;
    name.clear();
    parent = nullptr;
    sourceSize = nullptr;
    offset = nullptr;
    frame = nullptr;
    uv = nullptr;
    blitMatrix = {};
    tileMatrix = {};
}

// Takes ownership of value and derives uv as the left, top, right and bottom edges in fractions of
// the sheet: (50, 20, 100, 40) on 200 by 100 gives 0.25, 0.2, 0.75, 0.6. The cached matrices are
// not renewed here. Null drops the rectangle and leaves uv as it was.
FeRect* FeFrame::set_frame(FeRect* value) {
    if (value != nullptr) {
        if (!uv) uv = FeRect::get();
        double w = parent != nullptr ? parent->width : 0;
        double h = parent != nullptr ? parent->height : 0;
        // Without a parent, or with an empty one, uv becomes zeros instead of a division by zero.
        if (w > 0 && h > 0)
            uv->set(value->x / w, value->y / h, (value->x + value->width) / w,
                    (value->y + value->height) / h);
        else
            uv->set(0, 0, 0, 0);
        // The frame keeps the rectangle, so it must no longer count as one to be recycled after
        // use.
        value->_weak = false;
    }
    frame = value;
    return value;
}

std::string FeFrame::toString() {
    return "(name: " + (name.empty() ? std::string("null") : name) + ")";
}

// Orders frames by the number between prefix and postfix: "walk_012.png" with lengths 5 and 4
// leaves "012", read in base 10 as 12. The result is negative, zero or positive, as a comparison
// needs.
int32_t FeFrame::sortByName(const std::shared_ptr<FeFrame>& frame1, const std::shared_ptr<FeFrame>& frame2,
                            int32_t prefixLength, int32_t postfixLength) {
    auto number = [&](const std::shared_ptr<FeFrame>& f) -> int64_t {
        const std::string& n = f->name;
        // Signed arithmetic, so a postfix longer than the name gives a negative end rather than a
        // huge one; such names count as 0.
        int64_t start = prefixLength, end = static_cast<int64_t>(n.size()) - postfixLength;
        if (start < 0 || start >= end || start >= static_cast<int64_t>(n.size())) return 0;
        return readInteger(n.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
    };
    return static_cast<int32_t>(number(frame1) - number(frame2));
}

} // namespace feather
