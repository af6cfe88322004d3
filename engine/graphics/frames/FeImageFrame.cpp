/*
 * Makes one-frame collections and shares them: a request is first matched against those already
 * filed on the graphic, and a new one is built only when none fits. Sources that are not yet
 * graphics go through the shared bitmap cache, then on to fromGraphic. Matching depends on the
 * frame's rectangle together with the collection's border, or on the size alone for empty frames.
 * Weak rectangles and points are released on each way out of the creators, while the find
 * functions leave them to their caller.
 */
#include "engine/graphics/frames/FeImageFrame.h"

#include "engine/core/base/FeG.h"
#include "engine/graphics/BitmapFrontEnd.h"
#include "engine/graphics/FeBitmapDataUtil.h"
#include "engine/graphics/FeGraphic.h"
#include "engine/graphics/frames/FeFrame.h"
#include "engine/math/FeMath.h"
#include "engine/math/FeRect.h"
#include "platform/drawing/BitmapData.h"

namespace feather {

namespace {

// Neither pointer is checked here; equals rules out null before calling.
bool sameRect(const FeRect* a, const FeRect* b) {
    return FeMath::equal(a->x, b->x) && FeMath::equal(a->y, b->y) && FeMath::equal(a->width, b->width) &&
           FeMath::equal(a->height, b->height);
}

bool samePoint(const FePoint* a, const FePoint* b) {
    return FeMath::equal(a->x, b->x) && FeMath::equal(a->y, b->y);
}

// Accepts null so that the creators can release optional arguments on an early exit without
// testing them first.
void putWeak(FeRect* r) {
    if (r != nullptr) r->putWeak();
}

void putWeak(FePoint* p) {
    if (p != nullptr) p->putWeak();
}

// Creates the shared cache on first use, so frames can be requested before anything else has set
// it up.
BitmapFrontEnd& frameGraphicCache() {
    if (FeG::bitmap == nullptr) FeG::bitmap = std::make_shared<BitmapFrontEnd>();
    return *FeG::bitmap;
}

} // namespace

FeImageFrame::FeImageFrame(FeGraphic* parent, FePoint* border)
    : FeFramesCollection(parent, FeFrameCollectionType{FeFrameCollectionType::IMAGE}, border) {}

// Construction and filing are separate steps because file() needs the object to be owned by a
// shared_ptr. The collection is filed while it still has no frame, so a search through the graphic
// must cope with a null get_frame().
std::shared_ptr<FeImageFrame> FeImageFrame::make(FeGraphic* parent, FePoint* border) {
    auto collection = std::make_shared<FeImageFrame>(parent, border);
    collection->file();
    return collection;
}

std::shared_ptr<FeImageFrame> FeImageFrame::fromImage(const FeGraphicSource& source) {
    return fromRectangle(source, nullptr);
}

// The region is released here only on failure; otherwise fromGraphic takes over that duty.
std::shared_ptr<FeImageFrame> FeImageFrame::fromRectangle(const FeGraphicSource& source, FeRect* region) {
    std::shared_ptr<FeGraphic> graphic = frameGraphicCache().add(source);
    if (graphic == nullptr) {
        putWeak(region);
        return nullptr;
    }
    return fromGraphic(graphic, region);
}

std::shared_ptr<FeImageFrame> FeImageFrame::fromGraphic(const std::shared_ptr<FeGraphic>& graphic,
                                                        FeRect* region) {
    if (graphic == nullptr || graphic->isDestroyed()) {
        putWeak(region);
        return nullptr;
    }
    // Stands for the full picture when no region is given; later it also carries the region's
    // values past its release.
    FeRect whole(0, 0, graphic->width, graphic->height);
    std::shared_ptr<FeImageFrame> found = findFrame(graphic.get(), region != nullptr ? region : &whole);
    if (found != nullptr) {
        putWeak(region);
        return found;
    }
    auto collection = make(graphic.get());
    if (region != nullptr) {
        // A zero size means "up to the edge": with a graphic 100 wide and x at 30, the width
        // becomes 70. The result is written into the caller's own rectangle.
        if (region->width == 0) region->width = graphic->width - region->x;
        if (region->height == 0) region->height = graphic->height - region->y;
        // Copied before the release, since a weak region may be reused by its pool afterwards.
        whole.set(region->x, region->y, region->width, region->height);
        putWeak(region);
    }
    // The frame keeps its rectangle: one of the pool's.
    collection->addSpriteSheetFrame(FeRect::get(whole.x, whole.y, whole.width, whole.height));
    return collection;
}

// Only the rectangle on the sheet carries over. The new frame has no angle, flips or offset, and
// its source size equals that rectangle's size.
std::shared_ptr<FeImageFrame> FeImageFrame::fromFrame(const std::shared_ptr<FeFrame>& source) {
    if (source == nullptr || source->parent == nullptr || !source->frame) return nullptr;
    FeGraphic* graphic = source->parent;
    if (auto found = findFrame(graphic, source->frame)) return found;
    auto collection = make(graphic);
    collection->addSpriteSheetFrame(
        FeRect::get(source->frame->x, source->frame->y, source->frame->width, source->frame->height));
    return collection;
}

// Only the width and height of frameRect count; its position plays no part in the search or in the
// new frame.
std::shared_ptr<FeImageFrame> FeImageFrame::fromEmptyFrame(const std::shared_ptr<FeGraphic>& graphic,
                                                           FeRect* frameRect) {
    if (graphic == nullptr || frameRect == nullptr) {
        putWeak(frameRect);
        return nullptr;
    }
    std::shared_ptr<FeImageFrame> collection = findEmptyFrame(graphic.get(), frameRect);
    if (collection == nullptr) {
        collection = make(graphic.get());
        collection->addEmptyFrame(frameRect);
    }
    putWeak(frameRect);
    return collection;
}

std::shared_ptr<FeImageFrame> FeImageFrame::fromBitmapAddSpacesAndBorders(const FeGraphicSource& source,
                                                                          FePoint* frameBorder,
                                                                          FeRect* region) {
    std::shared_ptr<FeGraphic> graphic = frameGraphicCache().add(source);
    if (graphic == nullptr) {
        putWeak(frameBorder);
        putWeak(region);
        return nullptr;
    }
    // The border and region are read several times below, by the key, the bitmap and addBorder.
    // Clearing the weak flags keeps any of those calls from returning them to the pool too early;
    // the remembered flags decide at the end whether to put them back.
    bool borderWeak = frameBorder != nullptr && frameBorder->_weak;
    bool regionWeak = region != nullptr && region->_weak;
    if (frameBorder != nullptr) frameBorder->_weak = false;
    if (region != nullptr) region->_weak = false;
    std::string key =
        frameGraphicCache().getKeyWithSpacesAndBorders(graphic->key, nullptr, nullptr, frameBorder, region);
    // The key is built from the source's key, the border and the region, so a repeated request
    // finds the bitmap made earlier instead of drawing it again.
    std::shared_ptr<FeGraphic> bordered = frameGraphicCache().get(key);
    if (bordered == nullptr) {
        auto bitmap =
            FeBitmapDataUtil::addSpacesAndBorders(graphic->bitmap, nullptr, nullptr, frameBorder, region);
        bordered = frameGraphicCache().add(bitmap, false, key);
    }
    // Without a region this covers the whole new bitmap, added border included; addBorder then
    // derives the collection that accounts for that border. The static cast is sound because the
    // override yields either a FeImageFrame or null.
    std::shared_ptr<FeImageFrame> result = fromGraphic(bordered);
    if (result != nullptr && frameBorder != nullptr)
        result = std::static_pointer_cast<FeImageFrame>(result->addBorder(frameBorder));
    if (borderWeak) frameBorder->put();
    if (regionWeak) region->put();
    return result;
}

std::shared_ptr<FeImageFrame>
FeImageFrame::fromFrameAddSpacesAndBorders(const std::shared_ptr<FeFrame>& frame, FePoint* frameBorder) {
    if (frame == nullptr) {
        putWeak(frameBorder);
        return nullptr;
    }
    // Painting first gives the frame a bitmap of its own, so no region has to be passed on.
    return fromBitmapAddSpacesAndBorders(frame->paint(), frameBorder);
}

std::shared_ptr<FeImageFrame> FeImageFrame::findFrame(FeGraphic* graphic, FeRect* frameRect,
                                                      FePoint* frameBorder) {
    if (graphic == nullptr || frameRect == nullptr) return nullptr;
    FePoint zero(0, 0);
    // A missing border means a border of zero, not any border: a collection with border (1, 1)
    // does not answer a plain request.
    FePoint* border = frameBorder != nullptr ? frameBorder : &zero;
    std::shared_ptr<FeImageFrame> result;
    for (const auto& collection : graphic->getFramesCollections({FeFrameCollectionType::IMAGE})) {
        auto image = std::dynamic_pointer_cast<FeImageFrame>(collection);
        if (image == nullptr || image->isDestroyed()) continue;
        std::shared_ptr<FeFrame> frame = image->get_frame();
        // Empty frames are skipped because their rectangle is all zeros and would match a zero
        // request; findEmptyFrame handles them.
        if (frame != nullptr && frame->type != FeFrame::EMPTY && image->equals(frameRect, border)) {
            result = image;
            break;
        }
    }
    return result;
}

// Compares against sourceSize, as addEmptyFrame stores the size there. A 32 by 16 request matches
// just an empty frame of exactly that size, without FeMath::equal.
std::shared_ptr<FeImageFrame> FeImageFrame::findEmptyFrame(FeGraphic* graphic, FeRect* frameSize) {
    if (graphic == nullptr || frameSize == nullptr) return nullptr;
    for (const auto& collection : graphic->getFramesCollections({FeFrameCollectionType::IMAGE})) {
        auto image = std::dynamic_pointer_cast<FeImageFrame>(collection);
        if (image == nullptr || image->isDestroyed()) continue;
        std::shared_ptr<FeFrame> frame = image->get_frame();
        if (frame != nullptr && frame->type == FeFrame::EMPTY && frame->sourceSize->x == frameSize->width &&
            frame->sourceSize->y == frameSize->height)
            return image;
    }
    return nullptr;
}

// A null rectangle or border gives false rather than standing for a default; findFrame fills in
// the zero border before it calls this.
bool FeImageFrame::equals(FeRect* rect, FePoint* otherBorder) {
    std::shared_ptr<FeFrame> frame = get_frame();
    if (frame == nullptr || !frame->frame || rect == nullptr) return false;
    if (!sameRect(rect, frame->frame)) return false;
    return otherBorder != nullptr && border && samePoint(otherBorder, border);
}

std::shared_ptr<FeFramesCollection> FeImageFrame::addBorder(FePoint* extra) {
    std::shared_ptr<FeFrame> frame = get_frame();
    if (frame == nullptr || parent == nullptr) return nullptr;
    // Borders add up: (1, 1) extended by (2, 0) is filed as (3, 1). setBorderTo below gets only
    // the extra part, since it starts from this collection's own frame. The extra point must not
    // be null and is left for the caller to release.
    FePoint newBorder(border->x + extra->x, border->y + extra->y);
    if (auto found = findFrame(parent, frame->frame, &newBorder)) return found;
    // The new collection keeps its border: one of the pool's.
    auto collection = make(parent, FePoint::get(newBorder.x, newBorder.y));
    collection->pushFrame(frame->setBorderTo(extra));
    return collection;
}

} // namespace feather
