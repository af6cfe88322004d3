#include "engine/graphics/BitmapFrontEnd.h"

#include <vector>

#include "engine/graphics/FeGraphic.h"

namespace feather {

std::shared_ptr<FeGraphic> BitmapFrontEnd::addGraphic(const std::shared_ptr<FeGraphic>& Graphic) {
    if (_cache == nullptr) _cache = std::make_unique<std::map<std::string, std::shared_ptr<FeGraphic>>>();
    (*_cache)[Graphic->key] = Graphic;
    return Graphic;
}

std::shared_ptr<FeGraphic> BitmapFrontEnd::get(const std::string& Key) {
    if (_cache == nullptr) return nullptr;
    auto found = _cache->find(Key);
    return found == _cache->end() ? nullptr : found->second;
}

bool BitmapFrontEnd::checkCache(const std::string& Key) {
    return get(Key) != nullptr;
}

std::string BitmapFrontEnd::getUniqueKey(const std::string& Base) {
    if (!checkCache(Base)) return Base;
    for (int i = 1;; ++i) {
        std::string key = Base + std::to_string(i);
        if (!checkCache(key)) return key;
    }
}

void BitmapFrontEnd::removeByKey(const std::string& Key) {
    if (_cache == nullptr) return;
    auto found = _cache->find(Key);
    if (found == _cache->end()) return;
    std::shared_ptr<FeGraphic> graphic = found->second;
    _cache->erase(found);
    if (graphic != nullptr) graphic->destroy();
}

void BitmapFrontEnd::clearCache() {
    if (_cache == nullptr) {
        _cache = std::make_unique<std::map<std::string, std::shared_ptr<FeGraphic>>>();
        return;
    }
    std::vector<std::string> doomed;
    for (const auto& [key, graphic] : *_cache)
        if (graphic == nullptr || !graphic->persist) doomed.push_back(key);
    for (const std::string& key : doomed)
        removeByKey(key);
}

void BitmapFrontEnd::onContext() {
    if (_cache == nullptr) return;
    for (const auto& [key, graphic] : *_cache)
        if (graphic != nullptr && graphic->isDumped) graphic->onContext();
}

void BitmapFrontEnd::onAssetsReload() {
    if (_cache == nullptr) return;
    for (const auto& [key, graphic] : *_cache)
        if (graphic != nullptr && (!graphic->assetsKey.empty() || graphic->assetsClass))
            graphic->onAssetsReload();
}

} // namespace feather
