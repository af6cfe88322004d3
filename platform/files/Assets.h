#pragma once
#include "platform/files/AssetLibrary.h"
#include "platform/files/AssetType.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The platform's asset registry: libraries by name, "default" for ids without a "library:" prefix.
// It asks `exists` before each get (a missing kind counts as BINARY), caches what it hands out and,
// when a library announces "change", drops that cache and tells its own change listeners.
class Assets {
public:
    Assets() = delete;

    static void registerLibrary(const std::string& name, std::shared_ptr<AssetLibrary> library);
    static std::shared_ptr<AssetLibrary> getLibrary(const std::string& name);
    // Drops every library, cache and listener (process end and tests).
    static void reset();

    static bool exists(const std::string& id, std::optional<AssetType> type = std::nullopt);
    static bool isLocal(const std::string& id, std::optional<AssetType> type = std::nullopt);
    static std::vector<std::string> list(std::optional<AssetType> type = std::nullopt);

    // Each gives nothing for an id that its library does not know as that kind.
    static std::shared_ptr<BitmapData> getBitmapData(const std::string& id, bool useCache = true);
    // Why a get or load of the picture `id` gave nothing, as a clause about it for a line that says so:
    // what its library found, or that no library lists it.
    static std::string whyNoBitmapData(const std::string& id);
    // The registry's cache entry of a bitmap, dropped so that the next get loads it again.
    static void removeCachedBitmapData(const std::string& id);
    static std::shared_ptr<AssetBytes> getBytes(const std::string& id);
    static std::shared_ptr<Font> getFont(const std::string& id, bool useCache = true);
    // Through the cache, a sound's file is read once: one that gave no sound is remembered as giving
    // none, and not read again until a library announces "change".
    static std::shared_ptr<Sound> getSound(const std::string& id, bool useCache = true);
    static std::shared_ptr<Sound> getMusic(const std::string& id, bool useCache = true);
    // Decoded on the library's own time (its worker, where it has one) and handed over at a later poll;
    // what arrives enters the cache the get operations read, so a later get finds it decoded. Nothing
    // for an id that the library does not know as that kind; a cached one (or one remembered as giving
    // none) is handed over at once. Through the cache, an id asked for again while it loads joins the
    // load under way rather than starting another.
    static void loadSound(const std::string& id, std::function<void(std::shared_ptr<Sound>)> handler,
                          bool useCache = true);
    static void loadMusic(const std::string& id, std::function<void(std::shared_ptr<Sound>)> handler,
                          bool useCache = true);
    // The sound of an id (`type` SOUND or MUSIC) as far as it is loaded, reading no file on the calling
    // thread, for the frame thread: a sound in the cache is answered at once, and so is nothing for one
    // remembered as giving none or not known. Any other is loaded as loadSound loads it and answered
    // nothing now, with `coming` (when given) set; `arrived`, when given, gets it (or nothing) when it
    // comes, and is never called when the answer is given now. A library that loads within the request
    // (one without a worker) answers at once.
    static std::shared_ptr<Sound>
    getLoadedSound(const std::string& id, AssetType type,
                   std::function<void(std::shared_ptr<Sound>)> arrived = nullptr, bool* coming = nullptr);
    static std::optional<std::string> getPath(const std::string& id);
    static std::optional<std::string> getText(const std::string& id);

    // The registry's "change" event.
    using Listener = std::function<void()>;
    static int addChangeListener(Listener listener);
    static void removeChangeListener(int token);

    // The platform's timer poll: every library's asynchronous loads and periodic checks.
    static void poll(std::int64_t nowMs);
};

} // namespace platform
