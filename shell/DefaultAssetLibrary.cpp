#include "shell/DefaultAssetLibrary.h"

#include "engine/core/FeSerializer.h"
#include "platform/BitmapData.h"
#include "platform/FileSystem.h"
#include "platform/Font.h"
#include "platform/Sound.h"
#include "shell/BuiltinAssets.h"

#include <cstdio>
#include <set>
#include <stdexcept>

namespace game {

using platform::AssetType;

namespace {

// Warnings are single lines on standard output.
void warn(const std::string& text) {
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
}

std::shared_ptr<platform::AssetBytes> readBytes(const std::string& file) {
    auto content = platform::FileSystem::readFile(file);
    if (!content) return nullptr;
    return std::make_shared<platform::AssetBytes>(content->begin(), content->end());
}

// A built-in font under the name the engine and the game ask for, whatever name its file carries.
std::shared_ptr<platform::Font> registerBuiltinFont(const BuiltinAsset& asset) {
    auto font = platform::Font::fromFile(BuiltinAssets::filePath(asset));
    if (!font) return nullptr;
    font->fontName = asset.fontName;
    font->fontStyle = platform::FontStyle::REGULAR;
    platform::Font::registerFont(font);
    return font;
}

// A built-in id asked for as another kind is a programming error, as a failed cast would be.
[[noreturn]] void invalidCast(const std::string& id, const char* kind) {
    throw std::runtime_error("Invalid cast: asset \"" + id + "\" is not " + kind);
}

} // namespace

DefaultAssetLibrary::DefaultAssetLibrary(std::string folder, std::vector<std::string> args)
    : _folder(folder.empty() ? platform::FileSystem::executableDirectory() : std::move(folder)) {
    if (!_folder.empty() && _folder.back() != '/') _folder += '/';

    for (const auto& id : BuiltinAssets::registeredFontIds())
        registerBuiltinFont(*BuiltinAssets::find(id));
    for (const auto& asset : BuiltinAssets::all()) {
        className[asset.id] = asset.className;
        enterType(asset.id, asset.type);
    }
    loadManifest();

    for (const auto& arg : args) {
        if (arg != "-livereload") continue;
        lastModified = modificationTimeMs();
        timer = 0; // armed at the first poll, which gives the clock
        break;
    }
}

std::string DefaultAssetLibrary::manifestPath() const {
    return _folder + "manifest";
}

void DefaultAssetLibrary::enterType(const std::string& id, AssetType t) {
    if (type.find(id) == type.end()) typeOrder.push_back(id);
    type[id] = t;
}

std::string DefaultAssetLibrary::resolve(const std::string& relative) const {
    return _folder + relative;
}

void DefaultAssetLibrary::loadManifest() {
    try {
        auto text = platform::FileSystem::readFile(manifestPath());
        if (!text) {
            warn("Warning: Could not load asset manifest (bytes was null)");
            return;
        }
        if (text->empty()) return;
        const nlohmann::ordered_json value = feather::FeSerializer::unserialize(*text);
        if (!value.is_array()) return;
        std::set<std::string> unreadable; // each said once, whatever the number of its assets
        for (std::size_t i = 0; i < value.size(); ++i) {
            const auto& entry = value.at(i);
            if (!entry.is_object()) throw std::runtime_error("Invalid manifest entry " + std::to_string(i));
            const std::string id = entry.at("id").get<std::string>();
            if (className.count(id)) continue;
            const std::string p = entry.at("path").get<std::string>();
            // A manifest path is outside data: only a relative path that stays in our folder is used.
            std::string folder;
            if (!platform::FileSystem::resolveInside(_folder, p, &folder)) {
                if (folder.empty())
                    warn("Warning: Skipped asset \"" + id + "\": path \"" + p + "\" leaves the asset folder");
                else if (unreadable.insert(folder).second)
                    warn("Warning: Cannot read the folder \"" + folder + "\"; its assets are skipped");
                continue;
            }
            path[id] = p;
            const std::string typeName = entry.at("type").get<std::string>();
            auto t = platform::assetTypeFromName(typeName);
            if (!t) throw std::runtime_error("Unknown asset type \"" + typeName + "\"");
            enterType(id, *t);
        }
    } catch (const std::exception& e) {
        warn(std::string("Warning: Could not load asset manifest (") + e.what() + ")");
    }
}

bool DefaultAssetLibrary::exists(const std::string& id, std::optional<AssetType> asked) {
    auto it = type.find(id);
    if (it == type.end()) return false;
    const AssetType registered = it->second;
    if (!asked || *asked == registered) return true;
    const auto isSound = [](AssetType t) { return t == AssetType::SOUND || t == AssetType::MUSIC; };
    if (isSound(*asked) && isSound(registered)) return true;
    if (*asked == AssetType::BINARY) return true;
    return registered == AssetType::BINARY && *asked == AssetType::TEXT;
}

std::optional<std::string> DefaultAssetLibrary::fileFor(const std::string& id, AssetType kind,
                                                        const char* kindName) const {
    if (const auto* builtin = BuiltinAssets::find(id)) {
        if (builtin->type != kind) invalidCast(id, kindName);
        return BuiltinAssets::filePath(*builtin);
    }
    auto p = path.find(id);
    if (p == path.end()) return std::nullopt;
    return resolve(p->second);
}

std::shared_ptr<platform::BitmapData> DefaultAssetLibrary::getBitmapData(const std::string& id) {
    auto file = fileFor(id, AssetType::IMAGE, "a bitmap");
    return file ? platform::BitmapData::load(*file) : nullptr;
}

std::shared_ptr<platform::AssetBytes> DefaultAssetLibrary::getBytes(const std::string& id) {
    auto file = fileFor(id, AssetType::BINARY, "a byte buffer");
    return file ? readBytes(*file) : nullptr;
}

std::shared_ptr<platform::Font> DefaultAssetLibrary::getFont(const std::string& id) {
    const auto* builtin = BuiltinAssets::find(id);
    if (builtin != nullptr && builtin->type == AssetType::FONT) return registerBuiltinFont(*builtin);
    auto file = fileFor(id, AssetType::FONT, "a font");
    return file ? platform::Font::fromFile(*file) : nullptr;
}

std::shared_ptr<platform::Sound> DefaultAssetLibrary::getSound(const std::string& id) {
    auto file = fileFor(id, AssetType::SOUND, "a sound");
    return file ? platform::Sound::fromFile(*file) : nullptr;
}

std::shared_ptr<platform::Sound> DefaultAssetLibrary::getMusic(const std::string& id) {
    return getSound(id);
}

std::optional<std::string> DefaultAssetLibrary::getPath(const std::string& id) {
    auto p = path.find(id);
    if (p == path.end()) return std::nullopt;
    return p->second;
}

std::vector<std::string> DefaultAssetLibrary::list(std::optional<AssetType> t) {
    std::vector<std::string> ids;
    for (const auto& id : typeOrder)
        if (!t || exists(id, t)) ids.push_back(id);
    return ids;
}

// Loads asked for asynchronously complete on the main thread at the next poll. No worker thread runs:
// a worker reading the maps while a live reload writes them would race.
void DefaultAssetLibrary::loadBitmapData(const std::string& id, Handler<platform::BitmapData> handler) {
    queueLoad(id, std::move(handler), &DefaultAssetLibrary::getBitmapData);
}

void DefaultAssetLibrary::loadBytes(const std::string& id, Handler<platform::AssetBytes> handler) {
    queueLoad(id, std::move(handler), &DefaultAssetLibrary::getBytes);
}

void DefaultAssetLibrary::loadFont(const std::string& id, Handler<platform::Font> handler) {
    queueLoad(id, std::move(handler), &DefaultAssetLibrary::getFont);
}

void DefaultAssetLibrary::loadMusic(const std::string& id, Handler<platform::Sound> handler) {
    queueLoad(id, std::move(handler), &DefaultAssetLibrary::getMusic);
}

void DefaultAssetLibrary::loadSound(const std::string& id, Handler<platform::Sound> handler) {
    queueLoad(id, std::move(handler), &DefaultAssetLibrary::getSound);
}

void DefaultAssetLibrary::loadText(const std::string& id, TextHandler handler) {
    loadBytes(id, [handler](std::shared_ptr<platform::AssetBytes> bytes) {
        if (!handler) return;
        if (!bytes)
            handler(std::nullopt);
        else
            handler(std::string(bytes->begin(), bytes->end()));
    });
}

void DefaultAssetLibrary::poll(std::int64_t nowMs) {
    // Handlers run in request order; one may ask for another load, which then waits for the next poll.
    auto pending = std::move(_pending);
    _pending.clear();
    for (auto& work : pending) {
        ++loaded;
        work();
    }
    if (timer) {
        if (*timer == 0 && !_clockKnown) {
            timer = nowMs + LIVE_RELOAD_PERIOD_MS;
            _clockKnown = true;
        } else if (nowMs >= *timer) {
            timer = nowMs + LIVE_RELOAD_PERIOD_MS;
            checkLiveReload();
        }
    }
}

double DefaultAssetLibrary::modificationTimeMs() const {
    auto t = platform::FileSystem::modificationTime(manifestPath());
    return t ? static_cast<double>(*t) : 0.0;
}

void DefaultAssetLibrary::checkLiveReload() {
    const double time = modificationTimeMs();
    if (time <= lastModified) return;
    lastModified = time;
    loadManifest();
    if (eventCallback) eventCallback(*this, "change");
}

} // namespace game
