/*
 * Shares graphics by text key in an ordered map and works out the keys they are stored under.
 * Pictures come in through create and add, which leave the making to FeGraphic's factories, while
 * addGraphic puts a finished graphic into the map. Removal runs through removeByKey, whether for
 * one graphic, for the unused ones or for a whole clearing. The passes that reload, dump, restore
 * or clear walk a copy of the keys and look each one up again, so entries may leave the map
 * meanwhile. A separate stock holds blank bitmaps until takeBlank hands them out.
 */
#include "engine/graphics/BitmapFrontEnd.h"

#include <cstdio>
#include <vector>

#include "engine/graphics/FeGraphic.h"
#include "engine/graphics/frames/FeFrame.h"
#include "engine/graphics/frames/FeImageFrame.h"
#include "engine/math/FePoint.h"
#include "engine/math/FeRect.h"
#include "platform/drawing/BitmapData.h"
#include "platform/drawing/GL.h"
#include "platform/files/Assets.h"

namespace feather {

BitmapFrontEnd::BitmapFrontEnd() {
    // The map does not exist yet, so this call creates it and finds nothing to remove.
    clearCache();
}

std::string BitmapFrontEnd::formatNumber(double value) {
    char text[40];
    // Fifteen significant digits give 32 as "32" and 0.1 as "0.1", so equal sizes yield equal key
    // text. The longest results, with sign, point and exponent, stay well under 40 characters.
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

// A copy lets callers erase entries while they loop, which would invalidate an iterator into the
// map. A key whose entry has gone by its turn makes get return null, hence the null tests in those
// loops.
std::vector<std::string> BitmapFrontEnd::snapshotKeys() const {
    std::vector<std::string> keys;
    if (_cache == nullptr) return keys;
    keys.reserve(_cache->size());
    for (const auto& entry : *_cache)
        keys.push_back(entry.first);
    return keys;
}

void BitmapFrontEnd::onAssetsReload() {
    for (const std::string& key : snapshotKeys()) {
        std::shared_ptr<FeGraphic> graphic = get(key);
        if (graphic != nullptr && graphic->get_canBeDumped()) graphic->onAssetsReload();
    }
}

void BitmapFrontEnd::onContext() {
    for (const std::string& key : snapshotKeys()) {
        std::shared_ptr<FeGraphic> graphic = get(key);
        // Only dumped graphics are told of the new context; the others are passed over.
        if (graphic != nullptr && graphic->isDumped) graphic->onContext();
    }
}

void BitmapFrontEnd::dumpCache() {
    for (const std::string& key : snapshotKeys()) {
        std::shared_ptr<FeGraphic> graphic = get(key);
        if (graphic != nullptr && graphic->get_canBeDumped()) graphic->dump();
    }
}

void BitmapFrontEnd::undumpCache() {
    for (const std::string& key : snapshotKeys()) {
        std::shared_ptr<FeGraphic> graphic = get(key);
        if (graphic != nullptr && graphic->isDumped) graphic->undump();
    }
}

bool BitmapFrontEnd::checkCache(const std::string& key) {
    return get(key) != nullptr;
}

std::shared_ptr<FeGraphic> BitmapFrontEnd::create(int32_t Width, int32_t Height, uint32_t Color, bool Unique,
                                                  const std::string& Key) {
    return FeGraphic::fromRectangle(Width, Height, Color, Unique, Key);
}

std::shared_ptr<FeGraphic> BitmapFrontEnd::add(const FeGraphicSource& Graphic, bool Unique,
                                               const std::string& Key) {
    // A source holding a null graphic or null bitmap fails both tests and ends up at the asset
    // lookup below with the id "null".
    if (auto graphic = std::get_if<std::shared_ptr<FeGraphic>>(&Graphic);
        graphic != nullptr && *graphic != nullptr)
        return FeGraphic::fromGraphic(*graphic, Unique, Key);
    if (auto bitmap = std::get_if<std::shared_ptr<platform::BitmapData>>(&Graphic);
        bitmap != nullptr && *bitmap != nullptr)
        return FeGraphic::fromBitmapData(*bitmap, Unique, Key);
    std::string id = "null";
    if (auto text = std::get_if<std::string>(&Graphic)) id = *text;
    if (auto cls = std::get_if<FeBitmapClass>(&Graphic)) id = cls->name;
    return FeGraphic::fromAssetKey(id, Unique, Key);
}

std::shared_ptr<FeGraphic> BitmapFrontEnd::addGraphic(const std::shared_ptr<FeGraphic>& graphic) {
    if (graphic == nullptr || graphic->key.empty()) return graphic;
    if (_cache == nullptr) clearCache();
    // emplace leaves an existing entry alone: if the key is taken, the cache keeps the earlier
    // graphic, yet the caller still gets back the one it passed in.
    _cache->emplace(graphic->key, graphic);
    return graphic;
}

std::shared_ptr<FeGraphic> BitmapFrontEnd::get(const std::string& key) {
    if (_cache == nullptr) return nullptr;
    // find, unlike operator[], does not insert an empty entry for a missing key, so checkCache can
    // probe freely.
    auto found = _cache->find(key);
    return found == _cache->end() ? nullptr : found->second;
}

std::string BitmapFrontEnd::findKeyForBitmap(const std::shared_ptr<platform::BitmapData>& bmd) {
    // Read in place, in key order: nothing here changes the cache, and a graphic made from a bitmap asks
    // this of every graphic cached, which a copy of their keys would make cost an allocation each.
    if (bmd == nullptr || _cache == nullptr) return "";
    for (const auto& [key, graphic] : *_cache)
        if (graphic != nullptr && graphic->bitmap == bmd) return key;
    return "";
}

std::string BitmapFrontEnd::getKeyForClass(const FeBitmapClass& source) {
    return source.name;
}

std::string BitmapFrontEnd::generateKey(const std::string& systemKey, const std::string& userKey,
                                        bool unique) {
    // The user's key wins over the system key. With "a.png" already cached and no user key, a
    // shared request returns "a.png" again, while a unique one gets "a.png0".
    std::string key = !userKey.empty() ? userKey : systemKey;
    if (unique || key.empty()) key = getUniqueKey(key);
    return key;
}

// Tries the bare base first, then appends 0, 1, 2 and so on: with "pixels" and "pixels0" cached
// the answer is "pixels1". Nothing is reserved, so a second call before a graphic is stored under
// the key returns the same text.
std::string BitmapFrontEnd::getUniqueKey(const std::string& baseKey) {
    std::string base = baseKey.empty() ? "pixels" : baseKey;
    if (!checkCache(base)) return base;
    for (int64_t i = 0;; ++i) {
        std::string candidate = base + std::to_string(i);
        if (!checkCache(candidate)) return candidate;
    }
}

std::string BitmapFrontEnd::getKeyWithSpacesAndBorders(const std::string& key, FePoint* frameSize,
                                                       FePoint* frameSpacing, FePoint* frameBorder,
                                                       FeRect* region) {
    // The parts follow a fixed order, region first, so the same cut always gives the same key. Key
    // "hero" with region (0, 0, 32, 16) and frame size (16, 16) becomes
    // "hero_Region:0_0_32_16_FrameSize:16_16"; null arguments add nothing.
    std::string result = key;
    if (region != nullptr) {
        result += "_Region:" + formatNumber(region->x) + "_" + formatNumber(region->y) + "_" +
                  formatNumber(region->width) + "_" + formatNumber(region->height);
        // Released only after its numbers are read, since a pooled rectangle may be reused once it
        // is back.
        region->putWeak();
    }
    auto pair = [&result](const char* label, FePoint* point) {
        if (point == nullptr) return;
        result += label + formatNumber(point->x) + "_" + formatNumber(point->y);
        point->putWeak();
    };
    pair("_FrameSize:", frameSize);
    pair("_Spaces:", frameSpacing);
    pair("_Border:", frameBorder);
    return result;
}

void BitmapFrontEnd::remove(const std::shared_ptr<FeGraphic>& graphic) {
    remove(graphic.get());
}

void BitmapFrontEnd::remove(FeGraphic* graphic) {
    // Removal goes by key, not by identity: whatever graphic is cached under this key is the one
    // destroyed.
    if (graphic != nullptr) removeByKey(graphic->key);
}

void BitmapFrontEnd::removeByKey(const std::string& key) {
    if (key.empty() || _cache == nullptr) return;
    auto found = _cache->find(key);
    if (found == _cache->end()) return;
    // Held here until destroyed: the map entry may be the last reference.
    std::shared_ptr<FeGraphic> graphic = found->second;
    platform::Assets::removeCachedBitmapData(key);
    // The entry goes before destroy runs, so a lookup made during destruction no longer finds this
    // graphic.
    _cache->erase(found);
    if (graphic != nullptr) graphic->destroy();
}

void BitmapFrontEnd::removeIfNoUse(const std::shared_ptr<FeGraphic>& graphic) {
    if (graphic != nullptr && graphic->get_useCount() == 0 && !graphic->persist) remove(graphic);
}

// Persistent graphics survive this, but the stocked blanks are all dropped. The map is created
// here when missing, which the constructor and addGraphic rely on.
void BitmapFrontEnd::clearCache() {
    _blanks.clear();
    if (_cache == nullptr) _cache = std::make_unique<std::map<std::string, std::shared_ptr<FeGraphic>>>();
    for (const std::string& key : snapshotKeys()) {
        std::shared_ptr<FeGraphic> graphic = get(key);
        if (graphic != nullptr && !graphic->persist) removeByKey(key);
    }
}

void BitmapFrontEnd::clearUnused() {
    for (const std::string& key : snapshotKeys()) {
        std::shared_ptr<FeGraphic> graphic = get(key);
        // Stricter than removeIfNoUse: the graphic must also agree to be destroyed when it has no
        // users.
        if (graphic != nullptr && graphic->get_useCount() <= 0 && !graphic->persist &&
            graphic->get_destroyOnNoUse())
            removeByKey(key);
    }
}

void BitmapFrontEnd::stockBlank(int32_t Width, int32_t Height, uint32_t Color,
                                const std::shared_ptr<platform::BitmapData>& Blank) {
    // The size is checked here because takeBlank matches on the recorded numbers and does not look
    // at the bitmap again. Equal blanks are stored as separate entries, each good for one take.
    if (Blank == nullptr || Blank->width != Width || Blank->height != Height) return;
    _blanks.push_back({Width, Height, Color, Blank});
}

std::shared_ptr<platform::BitmapData> BitmapFrontEnd::takeBlank(int32_t Width, int32_t Height,
                                                                uint32_t Color) {
    for (auto it = _blanks.begin(); it != _blanks.end(); ++it) {
        if (it->width != Width || it->height != Height || it->color != Color) continue;
        // Moved out before the erase destroys the entry. The erase also invalidates the iterator,
        // so the function returns at once instead of continuing the loop.
        std::shared_ptr<platform::BitmapData> blank = std::move(it->bitmap);
        _blanks.erase(it);
        return blank;
    }
    return nullptr;
}

std::size_t BitmapFrontEnd::stockedBlanks(int32_t Width, int32_t Height, uint32_t Color) const {
    std::size_t n = 0;
    for (const StockedBlank& blank : _blanks)
        n += blank.width == Width && blank.height == Height && blank.color == Color ? 1 : 0;
    return n;
}

int32_t BitmapFrontEnd::get_maxTextureSize() {
    return platform::GL::getParameter(platform::GL::MAX_TEXTURE_SIZE);
}

std::shared_ptr<FeFrame> BitmapFrontEnd::get_whitePixel() {
    if (_whitePixel == nullptr) {
        auto pixels = std::make_shared<platform::BitmapData>(10, 10, true, 0xFFFFFFFFu);
        std::shared_ptr<FeGraphic> graphic = add(pixels, true, "whitePixels");
        // Persistence keeps clearCache from destroying the graphic behind the frame that
        // _whitePixel holds on to across calls.
        graphic->persist = true;
        _whitePixel = graphic->get_imageFrame()->get_frame();
    }
    return _whitePixel;
}

} // namespace feather
