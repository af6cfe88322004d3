#include "platform/files/Assets.h"

#include "platform/drawing/BitmapData.h"
#include "platform/sound/Sound.h"
#include "platform/text/Font.h"

#include <map>
#include <unordered_map>

namespace platform {

namespace {

struct Registry {
    std::map<std::string, std::shared_ptr<AssetLibrary>> libraries;
    std::unordered_map<std::string, std::shared_ptr<BitmapData>> bitmaps;
    std::unordered_map<std::string, std::shared_ptr<Font>> fonts;
    std::unordered_map<std::string, std::shared_ptr<Sound>> sounds;
    std::vector<std::pair<int, Assets::Listener>> listeners;
    int nextToken = 1;
};

Registry& registry() {
    static Registry r;
    return r;
}

// "lib:id" names a library; anything else goes to "default".
std::pair<std::shared_ptr<AssetLibrary>, std::string> split(const std::string& id) {
    auto& libs = registry().libraries;
    const auto colon = id.find(':');
    if (colon != std::string::npos) {
        auto it = libs.find(id.substr(0, colon));
        if (it != libs.end()) return {it->second, id.substr(colon + 1)};
    }
    auto it = libs.find("default");
    return {it == libs.end() ? nullptr : it->second, id};
}

void onLibraryEvent(AssetLibrary&, const std::string& name) {
    if (name != "change") return;
    auto& r = registry();
    r.bitmaps.clear();
    r.fonts.clear();
    r.sounds.clear();
    // Listeners may add or remove listeners while being told.
    auto snapshot = r.listeners;
    for (auto& entry : snapshot)
        if (entry.second) entry.second();
}

template <class T, class Get>
std::shared_ptr<T> cached(std::unordered_map<std::string, std::shared_ptr<T>>& cache, const std::string& id,
                          AssetType type, bool useCache, Get get) {
    if (useCache) {
        auto it = cache.find(id);
        if (it != cache.end()) return it->second;
    }
    auto [library, name] = split(id);
    if (!library || !library->exists(name, type)) return nullptr;
    auto value = get(*library, name);
    if (value && useCache) cache[id] = value;
    return value;
}

// The asynchronous side of `cached`: `load` asks the library, and the result joins the cache on arrival.
template <class T, class Load>
void cachedLoad(std::unordered_map<std::string, std::shared_ptr<T>>& cache, const std::string& id,
                AssetType type, bool useCache, std::function<void(std::shared_ptr<T>)> handler, Load load) {
    if (useCache) {
        auto it = cache.find(id);
        if (it != cache.end()) {
            if (handler) handler(it->second);
            return;
        }
    }
    auto [library, name] = split(id);
    if (!library || !library->exists(name, type)) {
        if (handler) handler(nullptr);
        return;
    }
    load(*library, name, [&cache, id, useCache, handler = std::move(handler)](std::shared_ptr<T> value) {
        // A get that ran meanwhile keeps its own: every user then shares one.
        if (value && useCache) {
            auto [it, added] = cache.emplace(id, value);
            value = it->second;
        }
        if (handler) handler(value);
    });
}

} // namespace

void Assets::registerLibrary(const std::string& name, std::shared_ptr<AssetLibrary> library) {
    auto& r = registry();
    if (library) library->eventCallback = onLibraryEvent;
    r.libraries[name] = std::move(library);
}

std::shared_ptr<AssetLibrary> Assets::getLibrary(const std::string& name) {
    auto& libs = registry().libraries;
    auto it = libs.find(name);
    return it == libs.end() ? nullptr : it->second;
}

void Assets::reset() {
    auto& r = registry();
    r.libraries.clear();
    r.bitmaps.clear();
    r.fonts.clear();
    r.sounds.clear();
    r.listeners.clear();
}

bool Assets::exists(const std::string& id, std::optional<AssetType> type) {
    auto [library, name] = split(id);
    return library && library->exists(name, type.value_or(AssetType::BINARY));
}

bool Assets::isLocal(const std::string& id, std::optional<AssetType> type) {
    auto [library, name] = split(id);
    return library && library->isLocal(name, type);
}

std::vector<std::string> Assets::list(std::optional<AssetType> type) {
    auto library = getLibrary("default");
    return library ? library->list(type) : std::vector<std::string>{};
}

std::shared_ptr<BitmapData> Assets::getBitmapData(const std::string& id, bool useCache) {
    return cached(registry().bitmaps, id, AssetType::IMAGE, useCache,
                  [](AssetLibrary& l, const std::string& n) { return l.getBitmapData(n); });
}

void Assets::removeCachedBitmapData(const std::string& id) {
    registry().bitmaps.erase(id);
}

std::shared_ptr<AssetBytes> Assets::getBytes(const std::string& id) {
    auto [library, name] = split(id);
    if (!library || !library->exists(name, AssetType::BINARY)) return nullptr;
    return library->getBytes(name);
}

std::shared_ptr<Font> Assets::getFont(const std::string& id, bool useCache) {
    return cached(registry().fonts, id, AssetType::FONT, useCache,
                  [](AssetLibrary& l, const std::string& n) { return l.getFont(n); });
}

std::shared_ptr<Sound> Assets::getSound(const std::string& id, bool useCache) {
    return cached(registry().sounds, id, AssetType::SOUND, useCache,
                  [](AssetLibrary& l, const std::string& n) { return l.getSound(n); });
}

std::shared_ptr<Sound> Assets::getMusic(const std::string& id, bool useCache) {
    return cached(registry().sounds, id, AssetType::MUSIC, useCache,
                  [](AssetLibrary& l, const std::string& n) { return l.getMusic(n); });
}

void Assets::loadSound(const std::string& id, std::function<void(std::shared_ptr<Sound>)> handler,
                       bool useCache) {
    cachedLoad(registry().sounds, id, AssetType::SOUND, useCache, std::move(handler),
               [](AssetLibrary& l, const std::string& n, AssetLibrary::Handler<Sound> h) {
                   l.loadSound(n, std::move(h));
               });
}

void Assets::loadMusic(const std::string& id, std::function<void(std::shared_ptr<Sound>)> handler,
                       bool useCache) {
    cachedLoad(registry().sounds, id, AssetType::MUSIC, useCache, std::move(handler),
               [](AssetLibrary& l, const std::string& n, AssetLibrary::Handler<Sound> h) {
                   l.loadMusic(n, std::move(h));
               });
}

std::optional<std::string> Assets::getPath(const std::string& id) {
    auto [library, name] = split(id);
    if (!library || !library->exists(name, std::nullopt)) return std::nullopt;
    return library->getPath(name);
}

std::optional<std::string> Assets::getText(const std::string& id) {
    auto [library, name] = split(id);
    if (!library || !library->exists(name, AssetType::TEXT)) return std::nullopt;
    return library->getText(name);
}

int Assets::addChangeListener(Listener listener) {
    auto& r = registry();
    const int token = r.nextToken++;
    r.listeners.emplace_back(token, std::move(listener));
    return token;
}

void Assets::removeChangeListener(int token) {
    auto& ls = registry().listeners;
    for (std::size_t i = 0; i < ls.size(); ++i) {
        if (ls[i].first == token) {
            ls.erase(ls.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

void Assets::poll(std::int64_t nowMs) {
    // Polled from a snapshot, as a poll may register or replace libraries. The snapshot's storage is
    // kept between frames; a nested poll finds it taken and makes its own.
    static std::vector<std::shared_ptr<AssetLibrary>> spare;
    std::vector<std::shared_ptr<AssetLibrary>> libraries;
    libraries.swap(spare);
    for (auto& [name, library] : registry().libraries)
        if (library) libraries.push_back(library);
    for (auto& library : libraries)
        library->poll(nowMs);
    libraries.clear();
    if (libraries.capacity() > spare.capacity()) libraries.swap(spare);
}

} // namespace platform
