#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/AssetLibrary.h"
#include "platform/files/Assets.h"
#include "platform/sound/Sound.h"

namespace qvtest {

// An asset library of sounds alone whose asynchronous loads arrive at the registry's next poll, as a
// library with a worker delivers them, and whose loads and gets are counted by id. An id listed with no
// sound stands for a file that gives none; an id given a kind is that kind alone (a sound is no music).
class HeldSoundLibrary : public platform::AssetLibrary {
public:
    std::map<std::string, std::shared_ptr<platform::Sound>> sounds;
    std::map<std::string, platform::AssetType> kinds;
    // Every get and load decodes its file anew, as a library without a cache of its own would: each
    // hands over a sound of its own, with no samples, so that a test sees which of them its caller keeps.
    bool decodesAnew = false;
    std::map<std::string, int> loads;
    std::map<std::string, int> gets;

    int allLoads() const { return sum(loads); }
    int allGets() const { return sum(gets); }

    bool exists(const std::string& id, std::optional<platform::AssetType> type) override {
        if (sounds.count(id) == 0) return false;
        auto kind = kinds.find(id);
        if (kind != kinds.end()) return !type || *type == kind->second;
        return !type || *type == platform::AssetType::SOUND || *type == platform::AssetType::MUSIC ||
               *type == platform::AssetType::BINARY;
    }
    std::shared_ptr<platform::BitmapData> getBitmapData(const std::string&) override { return nullptr; }
    std::shared_ptr<platform::AssetBytes> getBytes(const std::string&) override { return nullptr; }
    std::shared_ptr<platform::Font> getFont(const std::string&) override { return nullptr; }
    std::shared_ptr<platform::Sound> getMusic(const std::string& id) override { return getSound(id); }
    std::optional<std::string> getPath(const std::string&) override { return std::nullopt; }
    std::shared_ptr<platform::Sound> getSound(const std::string& id) override {
        ++gets[id];
        return decoded(id);
    }
    std::vector<std::string> list(std::optional<platform::AssetType>) override {
        std::vector<std::string> ids;
        for (const auto& [id, sound] : sounds)
            ids.push_back(id);
        return ids;
    }
    void loadBitmapData(const std::string&, Handler<platform::BitmapData> handler) override {
        if (handler) handler(nullptr);
    }
    void loadBytes(const std::string&, Handler<platform::AssetBytes> handler) override {
        if (handler) handler(nullptr);
    }
    void loadFont(const std::string&, Handler<platform::Font> handler) override {
        if (handler) handler(nullptr);
    }
    void loadMusic(const std::string& id, Handler<platform::Sound> handler) override {
        loadSound(id, std::move(handler));
    }
    void loadSound(const std::string& id, Handler<platform::Sound> handler) override {
        ++loads[id];
        _waiting.emplace_back(id, std::move(handler));
    }
    void loadText(const std::string&, TextHandler handler) override {
        if (handler) handler(std::nullopt);
    }
    void poll(std::int64_t) override {
        auto due = std::move(_waiting);
        _waiting.clear();
        for (auto& [id, handler] : due)
            if (handler) handler(decoded(id));
    }

private:
    static int sum(const std::map<std::string, int>& counts) {
        int all = 0;
        for (const auto& [id, count] : counts)
            all += count;
        return all;
    }
    std::shared_ptr<platform::Sound> decoded(const std::string& id) const {
        auto held = sounds.find(id);
        if (held == sounds.end() || held->second == nullptr) return nullptr;
        return decodesAnew ? std::make_shared<platform::Sound>() : held->second;
    }

    std::vector<std::pair<std::string, Handler<platform::Sound>>> _waiting;
};

// A held sounds library with the given sounds as the registry's default library, on a registry emptied
// for it; the registry is emptied again when this goes.
class HeldSoundRegistration {
public:
    explicit HeldSoundRegistration(std::map<std::string, std::shared_ptr<platform::Sound>> sounds)
        : library(std::make_shared<HeldSoundLibrary>()) {
        platform::Assets::reset();
        library->sounds = std::move(sounds);
        platform::Assets::registerLibrary("default", library);
    }
    ~HeldSoundRegistration() { platform::Assets::reset(); }
    HeldSoundRegistration(const HeldSoundRegistration&) = delete;
    HeldSoundRegistration& operator=(const HeldSoundRegistration&) = delete;

    const std::shared_ptr<HeldSoundLibrary> library;
};

} // namespace qvtest
