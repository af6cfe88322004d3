#pragma once
#include "platform/files/AssetType.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class BitmapData;
class Font;
class Sound;

// The bytes of an asset, read whole; the read position of the original buffer is always 0 here.
using AssetBytes = std::vector<std::uint8_t>;

// A source of assets by id. The registry (Assets) asks `exists` before every get operation.
class AssetLibrary {
public:
    using ChangeCallback = std::function<void(AssetLibrary&, const std::string&)>;
    template <class T> using Handler = std::function<void(std::shared_ptr<T>)>;
    using TextHandler = std::function<void(std::optional<std::string>)>;

    virtual ~AssetLibrary() = default;

    // Set by the registry when it registers the library; "change" makes it drop its cache.
    ChangeCallback eventCallback;

    virtual bool exists(const std::string& id, std::optional<AssetType> type) = 0;
    virtual std::shared_ptr<BitmapData> getBitmapData(const std::string& id) = 0;
    // Why the last get or load of the picture `id` gave nothing, as a clause about it for a line that
    // says so ("it is missing"); empty when it gave a picture, or the library does not know why.
    virtual std::string whyNoBitmapData(const std::string&) { return {}; }
    // What reading the picture `id` will cost (BitmapData::loadCost), from its file's size and first bytes
    // without decoding it, so that a caller asking for several can ask for the cheap ones first. Nothing
    // when the library cannot tell.
    virtual std::optional<std::uint64_t> pictureLoadCost(const std::string&) { return std::nullopt; }
    // Asks that the loads of the picture `id` from now on bring with it its silhouettes in `colours`
    // (BitmapData::silhouette), made where the picture is decoded, before it is handed over, and kept in it
    // for takeSilhouette. A library that does not make them leaves them to the one who needs them.
    virtual void makeSilhouettesWith(const std::string&, std::vector<std::uint32_t>) {}
    virtual std::shared_ptr<AssetBytes> getBytes(const std::string& id) = 0;
    virtual std::shared_ptr<Font> getFont(const std::string& id) = 0;
    virtual std::shared_ptr<void> getMovieClip(const std::string&) { return nullptr; }
    virtual std::shared_ptr<Sound> getMusic(const std::string& id) = 0;
    virtual std::optional<std::string> getPath(const std::string& id) = 0;
    virtual std::shared_ptr<Sound> getSound(const std::string& id) = 0;
    // The bytes of `getBytes`, read as UTF-8 text; nothing when there are no bytes.
    virtual std::optional<std::string> getText(const std::string& id);
    virtual bool isLocal(const std::string&, std::optional<AssetType>) { return true; }
    virtual std::vector<std::string> list(std::optional<AssetType> type) = 0;
    virtual void load(const std::function<void(AssetLibrary&)>& handler) { handler(*this); }
    virtual void loadBitmapData(const std::string& id, Handler<BitmapData> handler) = 0;
    virtual void loadBytes(const std::string& id, Handler<AssetBytes> handler) = 0;
    virtual void loadFont(const std::string& id, Handler<Font> handler) = 0;
    virtual void loadMovieClip(const std::string& id, Handler<void> handler) { handler(getMovieClip(id)); }
    virtual void loadMusic(const std::string& id, Handler<Sound> handler) = 0;
    virtual void loadSound(const std::string& id, Handler<Sound> handler) = 0;
    virtual void loadText(const std::string& id, TextHandler handler) = 0;
    virtual void unload() {}

    // Called by the platform each time it polls its timers, on the main thread.
    virtual void poll(std::int64_t nowMs) {}
};

} // namespace platform
