#include "platform/files/Assets.h"

#include "platform/drawing/BitmapData.h"
#include "platform/process/Trace.h"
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
    // A null entry: the id's file gave no sound.
    std::unordered_map<std::string, std::shared_ptr<Sound>> sounds;
    // Sounds being loaded, each with whoever waits for it.
    std::unordered_map<std::string, std::vector<std::function<void(std::shared_ptr<Sound>)>>> soundsLoading;
    // Grows at each "change": a load begun before one does not enter the cache made after it.
    std::uint64_t soundGeneration = 0;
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
    ++r.soundGeneration;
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

// A sound through the cache, from the library at once: what it gives, or nothing, is kept for the next ask.
std::shared_ptr<Sound> cachedSound(const std::string& id, AssetType type, bool useCache) {
    auto& r = registry();
    if (useCache) {
        auto it = r.sounds.find(id);
        if (it != r.sounds.end()) return it->second;
    }
    auto [library, name] = split(id);
    if (!library || !library->exists(name, type)) return nullptr;
    auto sound = type == AssetType::MUSIC ? library->getMusic(name) : library->getSound(name);
    if (!useCache) return sound;
    return r.sounds.emplace(id, std::move(sound)).first->second;
}

// Starts the library's asynchronous load of a sound that nobody asked for yet; it joins the cache when it
// comes, and whoever waits for it then is told.
void startSoundLoad(const std::string& id, AssetType type, AssetLibrary& library, const std::string& name) {
    auto& r = registry();
    r.soundsLoading.try_emplace(id);
    auto arrived = [id, generation = r.soundGeneration](std::shared_ptr<Sound> sound) {
        auto& r = registry();
        // Taken out before anyone is told: a handler may ask for more sounds.
        auto waiters = r.soundsLoading.extract(id);
        // A get that ran meanwhile keeps its own: every user then shares one.
        if (generation == r.soundGeneration) sound = r.sounds.emplace(id, std::move(sound)).first->second;
        if (waiters.empty()) return;
        for (auto& handler : waiters.mapped())
            handler(sound);
    };
    if (type == AssetType::MUSIC)
        library.loadMusic(name, std::move(arrived));
    else
        library.loadSound(name, std::move(arrived));
}

// A sound through the cache, from the library's asynchronous load; one load an id, whoever asks.
void requestSound(const std::string& id, AssetType type,
                  std::function<void(std::shared_ptr<Sound>)> handler) {
    auto& r = registry();
    auto known = r.sounds.find(id);
    if (known != r.sounds.end()) {
        if (handler) handler(known->second);
        return;
    }
    auto [library, name] = split(id);
    if (!library || !library->exists(name, type)) {
        if (handler) handler(nullptr);
        return;
    }
    auto [waiting, first] = r.soundsLoading.try_emplace(id);
    if (handler) waiting->second.push_back(std::move(handler));
    if (first) startSoundLoad(id, type, *library, name);
}

void loadSoundOfType(const std::string& id, AssetType type,
                     std::function<void(std::shared_ptr<Sound>)> handler, bool useCache) {
    if (useCache) {
        requestSound(id, type, std::move(handler));
        return;
    }
    auto [library, name] = split(id);
    if (!library || !library->exists(name, type)) {
        if (handler) handler(nullptr);
        return;
    }
    if (type == AssetType::MUSIC)
        library->loadMusic(name, std::move(handler));
    else
        library->loadSound(name, std::move(handler));
}

} // namespace

void Assets::registerLibrary(const std::string& name, std::shared_ptr<AssetLibrary> library) {
    auto& r = registry();
    if (library) library->eventCallback = onLibraryEvent;
    r.libraries[name] = std::move(library);
    // A library replaced never delivers the loads asked of it: the next ask starts another.
    r.soundsLoading.clear();
    ++r.soundGeneration;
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
    r.soundsLoading.clear();
    ++r.soundGeneration;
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

std::string Assets::whyNoBitmapData(const std::string& id) {
    auto [library, name] = split(id);
    if (!library || !library->exists(name, AssetType::IMAGE)) return "the asset manifest does not list it";
    return library->whyNoBitmapData(name);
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
    return cachedSound(id, AssetType::SOUND, useCache);
}

std::shared_ptr<Sound> Assets::getMusic(const std::string& id, bool useCache) {
    return cachedSound(id, AssetType::MUSIC, useCache);
}

void Assets::loadSound(const std::string& id, std::function<void(std::shared_ptr<Sound>)> handler,
                       bool useCache) {
    loadSoundOfType(id, AssetType::SOUND, std::move(handler), useCache);
}

void Assets::loadMusic(const std::string& id, std::function<void(std::shared_ptr<Sound>)> handler,
                       bool useCache) {
    loadSoundOfType(id, AssetType::MUSIC, std::move(handler), useCache);
}

std::shared_ptr<Sound> Assets::getLoadedSound(const std::string& id, AssetType type,
                                              std::function<void(std::shared_ptr<Sound>)> arrived,
                                              bool* coming) {
    // Played every frame by some: what is in the cache is answered without building anything.
    auto& r = registry();
    if (coming) *coming = false;
    auto known = r.sounds.find(id);
    if (known != r.sounds.end()) return known->second;
    auto [library, name] = split(id);
    if (!library || !library->exists(name, type)) return nullptr;
    if (r.soundsLoading.find(id) == r.soundsLoading.end()) {
        startSoundLoad(id, type, *library, name);
        // A library without a worker has delivered it already.
        known = r.sounds.find(id);
        if (known != r.sounds.end()) return known->second;
    }
    auto waiting = r.soundsLoading.find(id);
    if (waiting == r.soundsLoading.end()) return nullptr;
    if (arrived) waiting->second.push_back(std::move(arrived));
    if (coming) *coming = true;
    return nullptr;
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
    // What a library's worker said of the loads it delivers below is heard first.
    Trace::deliverDeferred();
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
    Trace::deliverDeferred();
}

} // namespace platform
