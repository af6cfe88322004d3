#pragma once
#include "platform/drawing/BitmapData.h"
#include "platform/files/AssetLibrary.h"
#include "platform/process/WorkerThread.h"
#include "shell/AssetLoad.h"
#include "shell/MessageQueue.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace game {

struct BuiltinAsset;

// The program's only asset library: the built-in assets plus those that the manifest beside the
// executable lists. Every path is resolved from the executable's folder; a manifest path that would
// leave that folder (absolute, or climbing out through "..") is refused, while a link in the folder is
// followed wherever it leads: the assets may lie on another disk. What it cannot read it leaves out, as the
// game expects of a missing asset, and says so on standard output: a missing or damaged manifest or
// folder once, and each asset it knows but cannot read once, by its id, however often it is asked for.
class DefaultAssetLibrary : public platform::AssetLibrary {
public:
    // `folder`: where the manifest and the assets lie (the executable's folder when empty);
    // `args`: the command line without the program's own name; `builtinFolder`: where the built-in
    // assets' bytes lie (the executable's when empty).
    explicit DefaultAssetLibrary(std::string folder = "", std::vector<std::string> args = {},
                                 std::string builtinFolder = "");
    // Stops the worker: loads still waiting are dropped without calling their handlers.
    ~DefaultAssetLibrary() override;
    DefaultAssetLibrary(const DefaultAssetLibrary&) = delete;
    DefaultAssetLibrary& operator=(const DefaultAssetLibrary&) = delete;

    std::unordered_map<std::string, std::string> className;
    std::unordered_map<std::string, std::string> path;
    // Kept in first-entry order, which is the order `list` reports.
    std::vector<std::string> typeOrder;
    std::unordered_map<std::string, platform::AssetType> type;
    double lastModified = 0;
    // Live reload: next tick time in ms, or none when live reload is off.
    std::optional<std::int64_t> timer;
    static constexpr std::int64_t LIVE_RELOAD_PERIOD_MS = 2000;

    // What the manifest is read to, each far beyond the game's own (some 11 KB, 207 assets, ids and paths
    // under 60 bytes): a larger file is not read at all, and of a longer list only the first entries are
    // taken, since every entry costs the start its time; an id, path or type name longer than a path can
    // be stops the reading there, so no line quotes more. Each is one line.
    static constexpr std::size_t MAX_MANIFEST_BYTES = std::size_t{2} << 20;
    static constexpr std::size_t MAX_MANIFEST_ENTRIES = 16384;
    static constexpr std::size_t MAX_MANIFEST_FIELD_BYTES = 4096;

    // Asynchronous loads delivered and asked for so far; both only grow. Each library counts its own
    // and runs its own worker, so a library that goes away takes its loads and its thread with it.
    std::int32_t loaded = 0;
    std::int32_t loading = 0;

    bool exists(const std::string& id, std::optional<platform::AssetType> type) override;
    std::shared_ptr<platform::BitmapData> getBitmapData(const std::string& id) override;
    std::string whyNoBitmapData(const std::string& id) override;
    std::optional<std::uint64_t> pictureLoadCost(const std::string& id) override;
    void makeSilhouettesWith(const std::string& id, std::vector<std::uint32_t> colours) override;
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

    // Whether the worker thread runs: from the first poll with a load pending to the first poll after
    // every load was delivered.
    bool workerRunning() const { return _workerThread.joinable(); }

    std::string manifestPath() const;

protected:
    // Hands a load to the worker; the poll that finds it decoded delivers it, after every load handed
    // over before it.
    void startLoad(std::unique_ptr<AssetLoad> load);

private:
    std::string _folder;
    std::string _builtinFolder;
    bool _clockKnown = false;
    // What has been said already: a player needs to hear of a missing file once, not at every frame
    // that asks for it, and not for each file of a folder said to be missing as a whole.
    std::set<std::string> _unreadableSaid;
    // Why the last read of each picture that did not arrive gave nothing, for the game's own lines.
    std::unordered_map<std::string, std::string> _pictureFailures;
    // The silhouettes each picture's loads bring, by id.
    std::unordered_map<std::string, std::vector<std::uint32_t>> _silhouettes;
    bool _builtinFolderMissing = false;
    std::set<std::string> _missingFolders;

    // What the main thread tells the worker: a load to decode, or to end.
    struct WorkerMessage {
        enum class Kind { WORK, EXIT } kind;
        std::unique_ptr<AssetLoad> load;
    };
    MessageQueue<WorkerMessage> _workerIncoming;
    MessageQueue<std::unique_ptr<AssetLoad>> _workerResult;
    platform::WorkerThread _workerThread;

    void enterType(const std::string& id, platform::AssetType t);
    std::string builtinFile(const BuiltinAsset& asset) const;
    // The line for an asset the library knows and could not read: `kind` and `outcome` in words.
    void sayUnreadable(const std::string& id, const std::string& kind, const std::string& outcome,
                       const std::string& why = {});
    // Keeps why the picture of `id` read from `file` did not arrive, and says so once; forgets it when it
    // did.
    void pictureRead(const std::string& id, const std::string& file,
                     platform::BitmapData::LoadFailure failure);
    // "sound" or "music", as the manifest lists the id.
    std::string soundKind(const std::string& id) const;
    // A load's handler that first says so when the load of `file` brings nothing back.
    template <class T>
    Handler<T> sayingWhenEmpty(const std::optional<std::string>& file, const std::string& id,
                               std::string kind, const char* outcome, Handler<T> handler);
    // Whether the manifest's first folder of each path is there; one that is not is said once.
    void lookForTopFolder(const std::string& manifestPath, std::map<std::string, bool>& looked);
    std::string resolve(const std::string& relative) const;
    // The file behind an id: a built-in asset's, which must be of the kind asked for, else the
    // manifest's; none for an unknown id.
    std::optional<std::string> fileFor(const std::string& id, platform::AssetType kind,
                                       const char* kindName) const;
    void stopWorker();
    static void decodeOne(AssetLoad& load);
    static void doWork(MessageQueue<WorkerMessage>& incoming,
                       MessageQueue<std::unique_ptr<AssetLoad>>& results);
    double modificationTimeMs() const;
};

} // namespace game
