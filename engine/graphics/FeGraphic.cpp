/*
 * Makes graphics, each a bitmap with its cache key, tile sheet and frame collections, from assets,
 * classes, bitmaps, frames or plain rectangles. The factories mostly form a key, return the cached
 * graphic if there is one, and otherwise go through createGraphic, which clones and registers. The
 * origin stored on a graphic lets undump fetch the picture again after dump has released its bits.
 * set_bitmap keeps size and tile sheet in step with the picture, and destroy ends it all, after
 * which no collections are accepted.
 */
#include "engine/graphics/FeGraphic.h"

#include <algorithm>

#include "engine/core/base/FeG.h"
#include "engine/graphics/BitmapFrontEnd.h"
#include "engine/graphics/frames/FeAtlasFrames.h"
#include "engine/graphics/frames/FeFrame.h"
#include "engine/graphics/frames/FeFramesCollection.h"
#include "engine/graphics/frames/FeImageFrame.h"
#include "engine/math/FePoint.h"
#include "engine/math/FeRect.h"
#include "platform/drawing/BitmapData.h"
#include "platform/drawing/Tilesheet.h"
#include "platform/files/Assets.h"

namespace feather {

namespace {

// An unknown id gives null, which the factories pass on as a null graphic.
std::shared_ptr<platform::BitmapData> loadAsset(const std::string& id) {
    if (!platform::Assets::exists(id)) return nullptr;
    return platform::Assets::getBitmapData(id, false);
}

// Makes the cache on first use, so the factories work before anything else has set it up. The
// use-count setters do not do this; without a cache they have nothing to remove.
BitmapFrontEnd& graphicCache() {
    if (FeG::bitmap == nullptr) FeG::bitmap = std::make_shared<BitmapFrontEnd>();
    return *FeG::bitmap;
}

} // namespace

FeGraphic::FeGraphic(std::string Key, std::shared_ptr<platform::BitmapData> Bitmap,
                     std::optional<bool> Persist)
    : key(std::move(Key)), persist(Persist.value_or(defaultPersist)) {
    // No tile sheet exists yet, so this sets only the picture and its size.
    set_bitmap(Bitmap);
    // Made with the graphic rather than on its first draw, so that a picture first shown in the middle
    // of play (a ray of a burst, the ball's spawn marker after a goal) builds nothing in that frame.
    if (FeG::renderTile && bitmap != nullptr) _tilesheet = std::make_shared<platform::Tilesheet>(bitmap);
}

// A graphic made without caching is never destroyed; its collections still must not outlive it holding
// a pointer back to it.
FeGraphic::~FeGraphic() {
    destroyCollections();
}

// Without Unique the graphic shares the caller's bitmap, and drawing on either shows in both.
std::shared_ptr<platform::BitmapData>
FeGraphic::getBitmap(const std::shared_ptr<platform::BitmapData>& Bitmap, bool Unique) {
    if (Unique && Bitmap != nullptr) return Bitmap->clone();
    return Bitmap;
}

// The clone for Unique is made here, so callers pass the source bitmap as it is. An uncached
// graphic gets an empty key and Key is dropped; a cached one is stored under Key, which the
// factories have already made with generateKey.
std::shared_ptr<FeGraphic> FeGraphic::createGraphic(std::shared_ptr<platform::BitmapData> Bitmap,
                                                    const std::string& Key, bool Unique, bool Cache) {
    Bitmap = getBitmap(Bitmap, Unique);
    if (!Cache) return std::make_shared<FeGraphic>("", Bitmap);
    auto graphic = std::make_shared<FeGraphic>(Key, Bitmap);
    graphic->unique = Unique;
    graphicCache().addGraphic(graphic);
    return graphic;
}

// Null when the asset cannot be loaded. The cache is asked before any loading, so a repeated
// request costs only the lookup.
std::shared_ptr<FeGraphic> FeGraphic::fromAssetKey(const std::string& Source, bool Unique,
                                                   const std::string& Key, bool Cache) {
    if (!Cache) {
        std::shared_ptr<platform::BitmapData> bitmap = loadAsset(Source);
        return bitmap == nullptr ? nullptr : createGraphic(bitmap, Key, Unique, false);
    }
    std::string key = graphicCache().generateKey(Source, Key, Unique);
    if (auto found = graphicCache().get(key)) return found;
    // A unique copy is cut from the picture the cache already holds of the asset while that picture is
    // still the file's own: reading the file again for every copy would decode it once per sprite. One
    // drawn on, or showing a flash's silhouette, is no longer the asset, which is then read again.
    std::shared_ptr<platform::BitmapData> bitmap;
    if (Unique)
        if (auto shared = graphicCache().get(Source);
            shared && !shared->unique && !shared->isDumped && shared->assetsKey == Source)
            bitmap = shared->untouchedAssetBitmap();
    if (bitmap == nullptr) bitmap = loadAsset(Source);
    if (bitmap == nullptr) return nullptr;
    auto graphic = createGraphic(bitmap, key, Unique);
    // A unique graphic notes just the id it can be reloaded from, as its bitmap is a clone. A
    // shared one also records the state of the loaded bitmap, which later allows unique copies to
    // be cut from it.
    if (Unique)
        graphic->assetsKey = Source;
    else
        graphic->setLoadedFromAsset(Source);
    return graphic;
}

std::shared_ptr<FeGraphic> FeGraphic::fromClass(const FeBitmapClass& Source, bool Unique,
                                                const std::string& Key, bool Cache) {
    if (!Source) return nullptr;
    if (!Cache) return createGraphic(Source.make(), Key, Unique, false);
    std::string key = graphicCache().generateKey(graphicCache().getKeyForClass(Source), Key, Unique);
    if (auto found = graphicCache().get(key)) return found;
    std::shared_ptr<platform::BitmapData> bitmap = Source.make();
    if (bitmap == nullptr) return nullptr;
    auto graphic = createGraphic(bitmap, key, Unique);
    // Kept so that getBitmapFromSystem can call the factory again after a dump.
    graphic->assetsClass = Source;
    return graphic;
}

std::shared_ptr<FeGraphic> FeGraphic::fromBitmapData(const std::shared_ptr<platform::BitmapData>& Source,
                                                     bool Unique, const std::string& Key, bool Cache) {
    if (Source == nullptr) return nullptr;
    if (!Cache) return createGraphic(Source, Key, Unique, false);
    // If a cached graphic already owns this bitmap, its key becomes the base of the new key and
    // its origin is copied, so that the new graphic can be reloaded from the same asset or class.
    std::string found = graphicCache().findKeyForBitmap(Source);
    std::string assetsKey;
    FeBitmapClass assetsClass;
    if (!found.empty()) {
        if (auto owner = graphicCache().get(found)) {
            assetsKey = owner->assetsKey;
            assetsClass = owner->assetsClass;
        }
    }
    std::string key = graphicCache().generateKey(found, Key, Unique);
    if (auto cached = graphicCache().get(key)) return cached;
    auto graphic = createGraphic(Source, key, Unique);
    graphic->assetsKey = assetsKey;
    graphic->assetsClass = assetsClass;
    return graphic;
}

// Paints one frame into a picture of its own. The key joins the parent's key and the frame's name,
// such as "hero:run1"; an unnamed frame uses the text of its rectangle instead.
std::shared_ptr<FeGraphic> FeGraphic::fromFrame(const std::shared_ptr<FeFrame>& Source, bool Unique,
                                                const std::string& Key, bool Cache) {
    if (Source == nullptr || Source->parent == nullptr) return nullptr;
    std::string namePart =
        !Source->name.empty() ? Source->name : (Source->frame ? Source->frame->toString() : "");
    std::string systemKey = Source->parent->key + ":" + namePart;
    std::string key = graphicCache().generateKey(systemKey, Key, Unique);
    if (Cache) {
        if (auto found = graphicCache().get(key)) return found;
    }
    std::shared_ptr<platform::BitmapData> bitmap = Source->paint();
    auto graphic = createGraphic(bitmap, key, Unique, Cache);
    // The new graphic's frame over the whole picture takes the source's name, which would
    // otherwise be lost with the painting.
    auto image = FeImageFrame::fromGraphic(graphic);
    if (image != nullptr && image->get_frame() != nullptr) image->get_frame()->name = Source->name;
    return graphic;
}

// Gives the parent's whole picture, not just the areas the frames cover. The parent must be held
// by a shared_ptr, or shared_from_this throws.
std::shared_ptr<FeGraphic> FeGraphic::fromFrames(const std::shared_ptr<FeFramesCollection>& Source,
                                                 bool Unique, const std::string& Key) {
    if (Source == nullptr || Source->parent == nullptr) return nullptr;
    return fromGraphic(Source->parent->shared_from_this(), Unique, Key);
}

// Without Unique the source itself comes back and Key is ignored.
std::shared_ptr<FeGraphic> FeGraphic::fromGraphic(const std::shared_ptr<FeGraphic>& Source, bool Unique,
                                                  const std::string& Key) {
    if (!Unique || Source == nullptr) return Source;
    std::string key = graphicCache().generateKey(Source->key, Key, true);
    auto graphic = createGraphic(Source->bitmap, key, true);
    graphic->unique = true;
    // With the same origin the copy can be reloaded by itself; getBitmapFromSystem clones again
    // for it because it is unique.
    graphic->assetsClass = Source->assetsClass;
    graphic->assetsKey = Source->assetsKey;
    graphicCache().addGraphic(graphic);
    return graphic;
}

// Negative sizes become 0 for the bitmap. The bitmap is made for this graphic alone, so Unique
// affects only the key and no clone is needed.
std::shared_ptr<FeGraphic> FeGraphic::fromRectangle(int32_t Width, int32_t Height, uint32_t Color,
                                                    bool Unique, const std::string& Key) {
    std::string key = graphicCache().generateKey(rectangleKey(Width, Height, Color), Key, Unique);
    if (auto found = graphicCache().get(key)) return found;
    // One made ahead costs the frame nothing; a fresh one fills as much memory, all of it new at first.
    auto bitmap = graphicCache().takeBlank(std::max(Width, 0), std::max(Height, 0), Color);
    if (bitmap == nullptr)
        bitmap = std::make_shared<platform::BitmapData>(std::max(Width, 0), std::max(Height, 0), true, Color);
    return createGraphic(bitmap, key);
}

// The colour is written as a signed number: 10 by 20 in 0xFFFFFFFF gives "10x20:-1".
std::string FeGraphic::rectangleKey(int32_t Width, int32_t Height, uint32_t Color) {
    return std::to_string(Width) + "x" + std::to_string(Height) + ":" +
           std::to_string(static_cast<int32_t>(Color));
}

// The flag is set only when the bits were really released, as onContext and get_tilesheet rely on
// it to know that the picture must be fetched again first.
void FeGraphic::dump() {
    if (FeG::renderTile && get_canBeDumped() && bitmap != nullptr) {
        bitmap->dumpBits();
        isDumped = true;
    }
}

// Brings back the picture of the asset or class, without anything drawn on it since. A graphic
// with no such origin keeps its present bitmap.
void FeGraphic::undump() {
    std::shared_ptr<platform::BitmapData> fresh = getBitmapFromSystem();
    if (fresh != nullptr) {
        set_bitmap(fresh);
        // Must follow set_bitmap, since it records the state of the current bitmap. Unique clones
        // and class pictures are left out because they are no shared copy of an asset file.
        if (!unique && !assetsClass && !assetsKey.empty()) rememberLoadedBitmap();
    }
    isDumped = false;
}

void FeGraphic::setLoadedFromAsset(const std::string& id) {
    assetsKey = id;
    rememberLoadedBitmap();
}

// The serial and version are compared in untouchedAssetBitmap; serial 0 stands for nothing
// recorded.
void FeGraphic::rememberLoadedBitmap() {
    _loadedSerial = bitmap != nullptr ? bitmap->serial() : 0;
    _loadedVersion = bitmap != nullptr ? bitmap->version() : 0;
}

// Null unless the bitmap is still the loaded one and unchanged: a different serial means that
// another bitmap took its place, a different version that this one was altered.
std::shared_ptr<platform::BitmapData> FeGraphic::untouchedAssetBitmap() const {
    if (bitmap == nullptr || _loadedSerial == 0 || bitmap->isDisposed()) return nullptr;
    if (bitmap->serial() != _loadedSerial || bitmap->version() != _loadedVersion) return nullptr;
    return bitmap;
}

void FeGraphic::onContext() {
    if (isDumped) {
        // The reload gives set_bitmap a new bitmap, so an existing tile sheet is replaced by one
        // made on it before the bits are released again.
        undump();
        dump();
    }
}

void FeGraphic::onAssetsReload() {
    if (!get_canBeDumped() || _destroyed) return;
    // Remembered first because undump clears the flag. The frames are fitted after the reload,
    // when width and height are those of the new picture, and the dump comes last.
    bool dumped = isDumped;
    undump();
    fitFramesToBitmap();
    if (dumped) dump();
}

// Cuts frames to a picture that may have become smaller. In a width of 64, a frame at x 50 of
// width 30 shrinks to 14, and one at x 70 ends at x 64 with width 0 and becomes EMPTY.
void FeGraphic::fitFramesToBitmap() {
    for (auto& [type, list] : frameCollections) {
        for (const auto& collection : list) {
            if (collection == nullptr) continue;
            for (const auto& frame : collection->frames) {
                if (frame == nullptr || !frame->frame) continue;
                FeRect* r = frame->frame;
                double x0 = std::clamp(r->x, 0.0, static_cast<double>(width));
                double y0 = std::clamp(r->y, 0.0, static_cast<double>(height));
                // With x0 as the lower bound the width cannot go negative, and since x0 is at most
                // the picture's width the bounds stay valid for clamp.
                double x1 = std::clamp(r->x + r->width, x0, static_cast<double>(width));
                double y1 = std::clamp(r->y + r->height, y0, static_cast<double>(height));
                if (x0 == r->x && y0 == r->y && x1 - x0 == r->width && y1 - y0 == r->height) {
                    // An unchanged rectangle still goes through set_frame. It is released first so
                    // that the frame does not own it while receiving it as new.
                    frame->set_frame(frame->frame.release());
                    continue;
                }
                frame->set_frame(FeRect::get(x0, y0, x1 - x0, y1 - y0));
                if (x1 <= x0 || y1 <= y0) frame->type = FeFrame::EMPTY;
                frame->cacheFrameMatrix();
            }
        }
    }
}

// Leaves both lists empty, so the destructor may run it again after destroy.
void FeGraphic::destroyCollections() {
    for (auto& [type, list] : frameCollections) {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] != nullptr) list[i]->destroy();
        list.clear();
    }
    frameCollections.clear();
    frameCollectionTypes.clear();
}

void FeGraphic::destroy() {
    // The bitmap itself is disposed, so anyone else who shares it loses it too; this is why
    // untouchedAssetBitmap tests for a disposed one.
    if (bitmap != nullptr) bitmap->dispose();
    if (FeG::renderTile) {
        _tilesheet = nullptr;
        _previousTilesheets.clear();
        _oldestTilesheet = 0;
    }
    // Without key and origin a destroyed graphic can neither be reloaded nor ask for its own
    // removal through set_destroyOnNoUse.
    key.clear();
    assetsKey.clear();
    assetsClass = FeBitmapClass{};
    _loadedSerial = 0;
    _imageFrame = nullptr;
    destroyCollections();
    _destroyed = true;
}

// A collection without a type is ignored, as is one added after destroy. Each type is listed once,
// in the order of first use.
void FeGraphic::addFrameCollection(const std::shared_ptr<FeFramesCollection>& collection) {
    if (collection == nullptr || !collection->type.has_value() || _destroyed) return;
    const FeFrameCollectionType& type = *collection->type;
    getFramesCollections(type).push_back(collection);
    if (std::find(frameCollectionTypes.begin(), frameCollectionTypes.end(), type) ==
        frameCollectionTypes.end())
        frameCollectionTypes.push_back(type);
}

// An unknown type gets a new empty list, so the result can be added to directly; asking therefore
// changes the graphic.
FeGraphic::CollectionList& FeGraphic::getFramesCollections(const FeFrameCollectionType& type) {
    for (auto& [t, list] : frameCollections)
        if (t == type) return list;
    frameCollections.emplace_back(type, CollectionList{});
    return frameCollections.back().second;
}

// The frame covers no pixels but keeps the given size as its sourceSize. Each call makes a new
// one, which the graphic does not store.
std::shared_ptr<FeFrame> FeGraphic::getEmptyFrame(FePoint* size) {
    auto frame = std::make_shared<FeFrame>(this);
    frame->type = FeFrame::EMPTY;
    frame->set_frame(FeRect::get(0, 0, 0, 0));
    if (size != nullptr) {
        frame->sourceSize->set(size->x, size->y);
        size->putWeak();
    }
    return frame;
}

// Built on first need, or null without a bitmap. The reference is to the member itself, so a
// caller that must keep this sheet across a set_bitmap should copy the pointer.
const std::shared_ptr<platform::Tilesheet>& FeGraphic::get_tilesheet() {
    if (_tilesheet == nullptr && bitmap != nullptr) {
        bool dumped = isDumped;
        // The sheet needs the full pixels, so a dumped picture is fetched first and released again
        // afterwards. undump may replace the bitmap, and the sheet is then made on the new one.
        if (dumped) undump();
        _tilesheet = std::make_shared<platform::Tilesheet>(bitmap);
        if (dumped) dump();
    }
    return _tilesheet;
}

// The class wins over the asset id. A graphic with neither, such as a plain rectangle, gives null.
std::shared_ptr<platform::BitmapData> FeGraphic::getBitmapFromSystem() {
    std::shared_ptr<platform::BitmapData> result;
    if (assetsClass)
        result = assetsClass.make();
    else if (!assetsKey.empty())
        result = loadAsset(assetsKey);
    // The clone keeps a unique graphic from sharing pixels with whatever else holds the fetched
    // bitmap.
    if (result != nullptr && unique) result = result->clone();
    return result;
}

// A count below 1 takes the graphic out of the cache only if _destroyOnNoUse is set and it does
// not persist.
int32_t FeGraphic::set_useCount(int32_t value) {
    if (value < 1 && _destroyOnNoUse && !persist && FeG::bitmap != nullptr) FeG::bitmap->remove(this);
    _useCount = value;
    return value;
}

// Turning this on for a graphic that is already unused removes it at once, since no later change
// of the count may come. The empty key of an uncached or destroyed graphic rules that out.
bool FeGraphic::set_destroyOnNoUse(bool value) {
    if (value && _useCount < 1 && !key.empty() && !persist && FeG::bitmap != nullptr)
        FeG::bitmap->remove(this);
    _destroyOnNoUse = value;
    return value;
}

std::shared_ptr<FeAtlasFrames> FeGraphic::get_atlasFrames() {
    return FeAtlasFrames::findFrame(this);
}

// One frame over the whole picture, made on first request. It is null after destroy, unless set
// again, and the graphic must be held by a shared_ptr.
std::shared_ptr<FeImageFrame> FeGraphic::get_imageFrame() {
    if (_imageFrame == nullptr && !_destroyed)
        _imageFrame = FeImageFrame::fromGraphic(shared_from_this(), FeRect::weak(0, 0, width, height));
    return _imageFrame;
}

// A null value is ignored and the old picture stays. When the picture changes under tile
// rendering, the sheet of the old one is set aside, so switching back and forth between a few
// bitmaps does not build a sheet each time.
std::shared_ptr<platform::BitmapData>
FeGraphic::set_bitmap(const std::shared_ptr<platform::BitmapData>& value) {
    if (value == nullptr) return value;
    bitmap = value;
    width = value->width;
    height = value->height;
    if (FeG::renderTile && _tilesheet != nullptr && _tilesheet->get_bitmap() != value) {
        auto kept = std::find_if(_previousTilesheets.begin(), _previousTilesheets.end(),
                                 [&](const auto& sheet) { return sheet->get_bitmap() == value; });
        if (kept != _previousTilesheets.end()) {
            // The sheet in use moves into the slot of the one found, so the number kept stays the
            // same.
            std::swap(_tilesheet, *kept);
        } else if (_previousTilesheets.size() < KEPT_TILESHEETS) {
            _previousTilesheets.reserve(KEPT_TILESHEETS);
            _previousTilesheets.push_back(std::move(_tilesheet));
            _tilesheet = std::make_shared<platform::Tilesheet>(value);
        } else {
            // With all slots full they are overwritten in turn, and the index goes back to 0 after
            // the last one.
            _previousTilesheets[_oldestTilesheet] = std::move(_tilesheet);
            _oldestTilesheet = (_oldestTilesheet + 1) % KEPT_TILESHEETS;
            _tilesheet = std::make_shared<platform::Tilesheet>(value);
        }
    }
    return value;
}

} // namespace feather
