#pragma once
#include "platform/AssetLibrary.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace game {

// The program's only asset library: the built-in assets plus those that the manifest beside the
// executable lists. Every path is resolved from the executable's folder; a manifest path that would
// leave that folder is refused.
class DefaultAssetLibrary : public platform::AssetLibrary {
public:
    // `folder`: where the manifest and the assets lie (the executable's folder when empty);
    // `args`: the command line without the program's own name.
    explicit DefaultAssetLibrary(std::string folder = "", std::vector<std::string> args = {});
    ~DefaultAssetLibrary() override = default;

    std::unordered_map<std::string, std::string> className;
    std::unordered_map<std::string, std::string> path;
    // Kept in first-entry order, which is the order `list` reports.
    std::vector<std::string> typeOrder;
    std::unordered_map<std::string, platform::AssetType> type;
    double lastModified = 0;
    // Live reload: next tick time in ms, or none when live reload is off.
    std::optional<std::int64_t> timer;
    static constexpr std::int64_t LIVE_RELOAD_PERIOD_MS = 2000;

    // Asynchronous loads are counted; see `loadBytes` for why nothing runs on another thread.
    static inline std::int32_t loaded = 0;
    static inline std::int32_t loading = 0;

    bool exists(const std::string& id, std::optional<platform::AssetType> type) override;
    std::shared_ptr<platform::BitmapData> getBitmapData(const std::string& id) override;
    std::shared_ptr<platform::AssetBytes> getBytes(const std::string& id) override;
    std::shared_ptr<platform::Font> getFont(const std::string& id) override;
    std::shared_ptr<platform::Sound> getMusic(const std::string& id) override;
    std::optional<std::string> getPath(const std::string& id) override;
    std::shared_ptr<platform::Sound> getSound(const std::string& id) override;
    std::vector<std::string> list(std::optional<platform::AssetType> type) override;
    void loadBitmapData(const std::string& id, Handler<platform::BitmapData> handler) override;
    void loadBytes(const std::string& id, Handler<platform::AssetBytes> handler) override;
    void loadFont(const std::string& id, Handler<platform::Font> handler) override;
    void loadMusic(const std::string& id, Handler<platform::Sound> handler) override;
    void loadSound(const std::string& id, Handler<platform::Sound> handler) override;
    void loadText(const std::string& id, TextHandler handler) override;
    void poll(std::int64_t nowMs) override;

    void loadManifest();
    // One live-reload look at the manifest's modification time.
    void checkLiveReload();

    std::string manifestPath() const;

private:
    std::string _folder;
    bool _clockKnown = false;
    // Loads asked for but not yet delivered; they complete on the main thread at the next poll.
    std::vector<std::function<void()>> _pending;

    void enterType(const std::string& id, platform::AssetType t);
    std::string resolve(const std::string& relative) const;
    // The file behind an id: a built-in asset's, which must be of the kind asked for, else the
    // manifest's; none for an unknown id.
    std::optional<std::string> fileFor(const std::string& id, platform::AssetType kind,
                                       const char* kindName) const;
    // Queues `get` for the next poll and hands its result to the handler there.
    template <class T>
    void queueLoad(const std::string& id, Handler<T> handler,
                   std::shared_ptr<T> (DefaultAssetLibrary::*get)(const std::string&)) {
        ++loading;
        _pending.push_back([this, id, handler = std::move(handler), get] {
            auto value = (this->*get)(id);
            if (handler) handler(value);
        });
    }
    double modificationTimeMs() const;
};

} // namespace game
