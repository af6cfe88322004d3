#include "shell/DefaultAssetLibrary.h"

#include "engine/core/base/FeSerializer.h"
#include "platform/drawing/BitmapData.h"
#include "platform/files/FileSystem.h"
#include "platform/sound/Sound.h"
#include "platform/text/Font.h"
#include "shell/BuiltinAssets.h"
#include "shell/TypedAssetLoad.h"

#include <functional>
#include <iostream>
#include <new>
#include <set>
#include <stdexcept>

namespace game {

using platform::AssetType;

namespace {

// The library's warnings are single lines on standard output, written straight there as the shared
// object's are, each in its own words without the place the trace channel puts before its lines; the
// engine's log keeps nothing.
void warn(const std::string& text) {
    std::cout << text << std::endl;
}

// What the game is left without when the manifest or a folder it names is not there.
constexpr const char* WITHOUT_ITS_ASSETS = "the game runs without its pictures, sounds and music";
// What becomes of one asset that cannot be read.
constexpr const char* NOT_DRAWN = "it is not drawn";
constexpr const char* FALLBACK_FONT = "its texts use a fallback font";
constexpr const char* SILENT = "it stays silent";

std::shared_ptr<platform::AssetBytes> readBytes(const std::string& file) {
    auto content = platform::FileSystem::readFile(file);
    if (!content) return nullptr;
    return std::make_shared<platform::AssetBytes>(content->begin(), content->end());
}

// A built-in font under the name the engine and the game ask for, whatever name its file carries.
std::shared_ptr<platform::Font> registerBuiltinFont(const BuiltinAsset& asset,
                                                    std::shared_ptr<platform::Font> font) {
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

DefaultAssetLibrary::DefaultAssetLibrary(std::string folder, std::vector<std::string> args,
                                         std::string builtinFolder)
    : _folder(folder.empty() ? platform::FileSystem::executableDirectory() : std::move(folder)),
      _builtinFolder(builtinFolder.empty() ? BuiltinAssets::folder() : std::move(builtinFolder)) {
    if (!_folder.empty() && _folder.back() != '/') _folder += '/';
    if (!_builtinFolder.empty() && _builtinFolder.back() != '/') _builtinFolder += '/';

    if (!platform::FileSystem::isDirectory(_builtinFolder)) {
        _builtinFolderMissing = true;
        warn("Warning: Cannot read the folder of the built-in assets \"" + _builtinFolder +
             "\"; texts use a fallback font, and the engine's own pictures and sounds are left out");
    }
    for (const auto& id : BuiltinAssets::registeredFontIds()) {
        const BuiltinAsset& asset = *BuiltinAssets::find(id);
        if (!registerBuiltinFont(asset, platform::Font::fromFile(builtinFile(asset))))
            sayUnreadable(id, "font", FALLBACK_FONT);
    }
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

std::string DefaultAssetLibrary::builtinFile(const BuiltinAsset& asset) const {
    return _builtinFolder + asset.id;
}

void DefaultAssetLibrary::sayUnreadable(const std::string& id, const std::string& kind,
                                        const std::string& outcome, const std::string& why) {
    auto p = path.find(id);
    if (p == path.end()) {
        if (_builtinFolderMissing && BuiltinAssets::find(id) != nullptr) return;
    } else {
        const auto slash = p->second.find('/');
        if (slash != std::string::npos && _missingFolders.count(p->second.substr(0, slash))) return;
    }
    if (!_unreadableSaid.insert(id).second) return;
    std::string line = "Warning: Cannot read the " + kind + " \"" + id + "\"";
    // A sound's id is a name of its own; the file then tells the player what to look for.
    if (p != path.end() && p->second != id) line += " from \"" + p->second + "\"";
    if (!why.empty()) line += " (" + why + ")";
    warn(line + "; " + outcome);
}

void DefaultAssetLibrary::lookForTopFolder(const std::string& manifestPath,
                                           std::map<std::string, bool>& looked) {
    const auto slash = manifestPath.find('/');
    if (slash == std::string::npos) return;
    const std::string top = manifestPath.substr(0, slash);
    auto [entry, fresh] = looked.try_emplace(top, false);
    if (!fresh) return;
    entry->second = platform::FileSystem::isDirectory(resolve(top));
    if (entry->second) {
        // Come back since a live reload: its files speak for themselves again.
        _missingFolders.erase(top);
    } else if (_missingFolders.insert(top).second) {
        warn("Warning: The game's folder \"" + resolve(top) + "\" is missing; " + WITHOUT_ITS_ASSETS);
    }
}

void DefaultAssetLibrary::loadManifest() {
    try {
        platform::FileSystem::Refusal refusal = platform::FileSystem::Refusal::NONE;
        auto text = platform::FileSystem::readFile(manifestPath(), MAX_MANIFEST_BYTES, &refusal);
        if (!text) {
            // A missing manifest needs no more; anything else in its place says what it is.
            std::string what;
            if (refusal == platform::FileSystem::Refusal::NOT_A_FILE)
                what = ": \"" + manifestPath() + "\" is " + platform::FileSystem::whatIsAt(manifestPath()) +
                       ", not a file";
            else if (refusal == platform::FileSystem::Refusal::UNREADABLE)
                what = ": \"" + manifestPath() + "\" cannot be read";
            else if (refusal == platform::FileSystem::Refusal::TOO_LARGE)
                what = ": \"" + manifestPath() + "\" is larger than " +
                       std::to_string(MAX_MANIFEST_BYTES >> 20) + " MB";
            warn("Warning: Could not load asset manifest (bytes was null)" + what);
            return;
        }
        if (text->empty()) return;
        const nlohmann::ordered_json value = feather::FeSerializer::unserialize(*text);
        if (!value.is_array()) return;
        std::set<std::string> unreadable; // each said once, whatever the number of its assets
        std::map<std::string, bool> looked;
        platform::InsideResolver inside(_folder);
        // A text field as long as no real one is stops the reading like a damaged entry, unquoted.
        const auto field = [](const nlohmann::ordered_json& entry, const char* name, std::size_t index) {
            const auto& member = entry.at(name);
            // Anything but text fails as the reader's conversion says.
            if (!member.is_string()) return member.get<std::string>();
            const std::string& text = member.get_ref<const std::string&>();
            if (text.size() > MAX_MANIFEST_FIELD_BYTES)
                throw std::runtime_error("the " + std::string(name) + " of entry " + std::to_string(index) +
                                         " is longer than " + std::to_string(MAX_MANIFEST_FIELD_BYTES) +
                                         " bytes");
            return text;
        };
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (i == MAX_MANIFEST_ENTRIES)
                throw std::runtime_error("it lists " + std::to_string(value.size()) + " assets, more than " +
                                         std::to_string(MAX_MANIFEST_ENTRIES) + "; the rest are left out");
            const auto& entry = value.at(i);
            if (!entry.is_object()) throw std::runtime_error("Invalid manifest entry " + std::to_string(i));
            const std::string id = field(entry, "id", i);
            if (className.count(id)) continue;
            const std::string p = field(entry, "path", i);
            // A manifest path is outside data: only a relative path that stays in our folder is used.
            std::string folder;
            if (!inside.resolve(p, &folder)) {
                if (folder.empty())
                    warn("Warning: Skipped asset \"" + id + "\": path \"" + p + "\" leaves the asset folder");
                else if (unreadable.insert(folder).second)
                    warn("Warning: Cannot read the folder \"" + folder + "\"; its assets are skipped");
                continue;
            }
            lookForTopFolder(p, looked);
            path[id] = p;
            const std::string typeName = field(entry, "type", i);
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
        return builtinFile(*builtin);
    }
    auto p = path.find(id);
    if (p == path.end()) return std::nullopt;
    return resolve(p->second);
}

std::shared_ptr<platform::BitmapData> DefaultAssetLibrary::getBitmapData(const std::string& id) {
    auto file = fileFor(id, AssetType::IMAGE, "a bitmap");
    if (!file) return nullptr;
    platform::BitmapData::LoadFailure failure = platform::BitmapData::LoadFailure::NONE;
    auto picture = platform::BitmapData::load(*file, &failure);
    pictureRead(id, *file, failure);
    return picture;
}

void DefaultAssetLibrary::pictureRead(const std::string& id, const std::string& file,
                                      platform::BitmapData::LoadFailure failure) {
    if (failure == platform::BitmapData::LoadFailure::NONE) {
        _pictureFailures.erase(id);
        return;
    }
    const std::string why = platform::BitmapData::failureText(failure, file);
    _pictureFailures[id] = why;
    sayUnreadable(id, "picture", NOT_DRAWN, why);
}

std::string DefaultAssetLibrary::whyNoBitmapData(const std::string& id) {
    const auto failure = _pictureFailures.find(id);
    return failure == _pictureFailures.end() ? std::string() : failure->second;
}

std::optional<std::uint64_t> DefaultAssetLibrary::pictureLoadCost(const std::string& id) {
    const auto* builtin = BuiltinAssets::find(id);
    if (builtin != nullptr && builtin->type != AssetType::IMAGE) return std::nullopt;
    auto file = fileFor(id, AssetType::IMAGE, "a bitmap");
    if (!file) return std::nullopt;
    return platform::BitmapData::loadCost(*file);
}

void DefaultAssetLibrary::makeSilhouettesWith(const std::string& id, std::vector<std::uint32_t> colours) {
    if (colours.empty())
        _silhouettes.erase(id);
    else
        _silhouettes[id] = std::move(colours);
}

std::shared_ptr<platform::AssetBytes> DefaultAssetLibrary::getBytes(const std::string& id) {
    auto file = fileFor(id, AssetType::BINARY, "a byte buffer");
    return file ? readBytes(*file) : nullptr;
}

std::shared_ptr<platform::Font> DefaultAssetLibrary::getFont(const std::string& id) {
    const auto* builtin = BuiltinAssets::find(id);
    std::shared_ptr<platform::Font> font;
    if (builtin != nullptr && builtin->type == AssetType::FONT) {
        font = registerBuiltinFont(*builtin, platform::Font::fromFile(builtinFile(*builtin)));
    } else {
        auto file = fileFor(id, AssetType::FONT, "a font");
        if (!file) return nullptr;
        font = platform::Font::fromFile(*file);
    }
    if (!font) sayUnreadable(id, "font", FALLBACK_FONT);
    return font;
}

std::shared_ptr<platform::Sound> DefaultAssetLibrary::getSound(const std::string& id) {
    auto file = fileFor(id, AssetType::SOUND, "a sound");
    if (!file) return nullptr;
    // The reason, when the platform knows one, goes into this one line rather than a line of its own.
    std::string why;
    auto sound = platform::Sound::fromFile(*file, &why);
    if (!sound) sayUnreadable(id, soundKind(id), SILENT, why);
    return sound;
}

std::string DefaultAssetLibrary::soundKind(const std::string& id) const {
    auto t = type.find(id);
    return t != type.end() && t->second == AssetType::MUSIC ? "music" : "sound";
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

// Asynchronous loads. The file behind an id is found now, on the main thread, so the worker never reads
// the maps that a live reload writes; the worker only reads and decodes that file.
namespace {

template <class T> std::shared_ptr<T> same(std::shared_ptr<T> value) {
    return value;
}

// A sound read on the worker, or why there is none when the platform knows it.
struct DecodedSound {
    std::shared_ptr<platform::Sound> sound;
    std::string why;
};

std::shared_ptr<DecodedSound> decodeSound(const std::string& file) {
    auto decoded = std::make_shared<DecodedSound>();
    decoded->sound = platform::Sound::fromFile(file, &decoded->why);
    return decoded;
}

// A picture read on the worker, or why there is none.
struct DecodedPicture {
    std::shared_ptr<platform::BitmapData> picture;
    std::string file;
    platform::BitmapData::LoadFailure failure = platform::BitmapData::LoadFailure::NONE;
};

std::shared_ptr<DecodedPicture> decodePicture(const std::string& file,
                                              const std::vector<std::uint32_t>& silhouettes) {
    auto decoded = std::make_shared<DecodedPicture>();
    decoded->file = file;
    decoded->picture = platform::BitmapData::load(file, &decoded->failure);
    // Made here rather than by the sprite that takes one, on a frame: a copy of a large picture is more
    // than a frame's work.
    if (decoded->picture)
        for (const std::uint32_t colour : silhouettes)
            decoded->picture->keepSilhouette(colour, decoded->picture->silhouette(colour));
    return decoded;
}

} // namespace

template <class T>
DefaultAssetLibrary::Handler<T>
DefaultAssetLibrary::sayingWhenEmpty(const std::optional<std::string>& file, const std::string& id,
                                     std::string kind, const char* outcome, Handler<T> handler) {
    // An id with no file behind it is one the library does not know: nothing to say, as for a get.
    if (!file) return handler;
    return
        [this, id, kind = std::move(kind), outcome, handler = std::move(handler)](std::shared_ptr<T> value) {
            if (!value) sayUnreadable(id, kind, outcome);
            if (handler) handler(std::move(value));
        };
}

void DefaultAssetLibrary::loadBitmapData(const std::string& id, Handler<platform::BitmapData> handler) {
    auto file = fileFor(id, AssetType::IMAGE, "a bitmap");
    // Why there is no picture goes into the one line said for the id, as for a get.
    auto finish = [this,
                   id](std::shared_ptr<DecodedPicture> decoded) -> std::shared_ptr<platform::BitmapData> {
        if (!decoded) return nullptr;
        pictureRead(id, decoded->file, decoded->failure);
        return decoded->picture;
    };
    const auto silhouettes = _silhouettes.find(id);
    auto decode = [colours = silhouettes == _silhouettes.end() ? std::vector<std::uint32_t>{}
                                                               : silhouettes->second](
                      const std::string& file) { return decodePicture(file, colours); };
    startLoad(std::make_unique<TypedAssetLoad<platform::BitmapData, DecodedPicture>>(
        std::move(file), std::move(decode), std::move(finish), std::move(handler)));
}

void DefaultAssetLibrary::loadBytes(const std::string& id, Handler<platform::AssetBytes> handler) {
    startLoad(std::make_unique<TypedAssetLoad<platform::AssetBytes>>(
        fileFor(id, AssetType::BINARY, "a byte buffer"), &readBytes, &same<platform::AssetBytes>,
        std::move(handler)));
}

void DefaultAssetLibrary::loadFont(const std::string& id, Handler<platform::Font> handler) {
    // Fonts are made (and built-in ones registered) on the main thread: the font library underneath
    // is shared with the text being drawn.
    using Load = TypedAssetLoad<platform::Font, platform::AssetBytes>;
    auto fromBytes = [](std::shared_ptr<platform::AssetBytes> bytes) -> std::shared_ptr<platform::Font> {
        return bytes ? platform::Font::fromBytes(std::vector<std::uint8_t>(bytes->begin(), bytes->end()))
                     : nullptr;
    };
    const auto* builtin = BuiltinAssets::find(id);
    if (builtin != nullptr && builtin->type == AssetType::FONT) {
        const std::string file = builtinFile(*builtin);
        startLoad(std::make_unique<Load>(
            file, &readBytes,
            [builtin, fromBytes](std::shared_ptr<platform::AssetBytes> bytes) {
                return registerBuiltinFont(*builtin, fromBytes(std::move(bytes)));
            },
            sayingWhenEmpty(file, id, "font", FALLBACK_FONT, std::move(handler))));
        return;
    }
    auto file = fileFor(id, AssetType::FONT, "a font");
    auto said = sayingWhenEmpty(file, id, "font", FALLBACK_FONT, std::move(handler));
    startLoad(std::make_unique<Load>(std::move(file), &readBytes, fromBytes, std::move(said)));
}

void DefaultAssetLibrary::loadMusic(const std::string& id, Handler<platform::Sound> handler) {
    loadSound(id, std::move(handler));
}

void DefaultAssetLibrary::loadSound(const std::string& id, Handler<platform::Sound> handler) {
    auto file = fileFor(id, AssetType::SOUND, "a sound");
    // The reason, when the platform knows one, goes into the one line said for the id, as for a get.
    auto finish = [this, id, kind = soundKind(id),
                   named = file.has_value()](std::shared_ptr<DecodedSound> decoded) {
        std::shared_ptr<platform::Sound> sound = decoded ? decoded->sound : nullptr;
        if (!sound && named) sayUnreadable(id, kind, SILENT, decoded ? decoded->why : std::string());
        return sound;
    };
    startLoad(std::make_unique<TypedAssetLoad<platform::Sound, DecodedSound>>(
        std::move(file), &decodeSound, std::move(finish), std::move(handler)));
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

void DefaultAssetLibrary::startLoad(std::unique_ptr<AssetLoad> load) {
    _workerIncoming.add(WorkerMessage{WorkerMessage::Kind::WORK, std::move(load)});
    ++loading;
}

void DefaultAssetLibrary::doWork(MessageQueue<WorkerMessage>& incoming,
                                 MessageQueue<std::unique_ptr<AssetLoad>>& results) {
    for (;;) {
        WorkerMessage message = incoming.take();
        if (message.kind == WorkerMessage::Kind::EXIT) return;
        if (!message.load) continue;
        decodeOne(*message.load);
        results.add(std::move(message.load));
    }
}

void DefaultAssetLibrary::decodeOne(AssetLoad& load) {
    // A file whose decoding finds no memory delivers nothing, as one that is no asset of its kind.
    try {
        load.decode();
    } catch (const std::bad_alloc&) {
    }
}

void DefaultAssetLibrary::stopWorker() {
    if (!_workerThread.joinable()) return;
    _workerIncoming.add(WorkerMessage{WorkerMessage::Kind::EXIT, nullptr});
    // Only sent once nothing is pending (or at the end), so the worker is idle or finishing one decode.
    _workerThread.join();
}

DefaultAssetLibrary::~DefaultAssetLibrary() {
    // Loads not yet begun are dropped here, on the main thread; the one being decoded finishes first.
    _workerIncoming.clear();
    stopWorker();
    _workerResult.clear();
}

void DefaultAssetLibrary::poll(std::int64_t nowMs) {
    if (loading > loaded) {
        if (!_workerThread.joinable() &&
            !_workerThread.start([this] { doWork(_workerIncoming, _workerResult); },
                                 platform::WorkerThread::DECODER_STACK)) {
            // Where the system gives no thread, the loads waiting are decoded here, on the frame thread,
            // rather than never.
            while (std::optional<WorkerMessage> message = _workerIncoming.tryTake()) {
                if (!message->load) continue;
                decodeOne(*message->load);
                _workerResult.add(std::move(message->load));
            }
        }
        // One worker decodes in request order, so results arrive, and handlers run, in that order. A
        // handler may ask for another load; it is delivered at a later poll.
        while (std::optional<std::unique_ptr<AssetLoad>> done = _workerResult.tryTake()) {
            ++loaded;
            if (*done) (*done)->deliver();
        }
    } else {
        stopWorker();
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
