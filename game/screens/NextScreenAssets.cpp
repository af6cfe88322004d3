#include "game/screens/NextScreenAssets.h"

#include <algorithm>
#include <thread>

#include "engine/core/base/FeG.h"
#include "engine/graphics/BitmapFrontEnd.h"
#include "engine/graphics/FeGraphic.h"
#include "platform/drawing/BitmapData.h"
#include "platform/files/AssetLibrary.h"
#include "platform/files/AssetType.h"
#include "platform/files/Assets.h"
#include "platform/files/PictureLoad.h"
#include "platform/process/ProcessHeap.h"
#include "platform/sound/Sound.h"
#include "platform/window/Lib.h"

namespace game {

using feather::FeG;

NextScreenAssets::NextScreenAssets(std::vector<std::string> pictures, std::vector<std::string> sounds,
                                   std::vector<Blank> blanks, std::vector<std::string> keptPictures,
                                   std::size_t heapBytes)
    : _pictures(std::move(pictures)), _sounds(std::move(sounds)), _blanks(std::move(blanks)),
      _keptPictures(std::move(keptPictures)), _heapBytes(heapBytes) {
    for (const std::string& id : _keptPictures)
        if (std::find(_pictures.begin(), _pictures.end(), id) == _pictures.end()) _pictures.push_back(id);
}

void NextScreenAssets::start() {
    if (_started) return;
    _started = true;
    if (_heapBytes > 0) platform::ProcessHeap::warm(_heapBytes);
    for (const Blank& blank : _blanks)
        _blankLoads.push_back(platform::PictureLoad::blank(blank.width, blank.height, blank.colour));
    std::weak_ptr<NextScreenAssets> weak = weak_from_this();
    // Found as the sound front end finds an id: a sound first, else music. Decoded on the worker too,
    // for a few seconds of music take longer to decode than several frames.
    for (const std::string& id : _sounds) {
        auto arrived = [weak](const std::shared_ptr<platform::Sound>&) {
            if (auto self = weak.lock()) ++self->_soundsArrived;
        };
        if (platform::Assets::exists(id, platform::AssetType::SOUND))
            platform::Assets::loadSound(id, arrived);
        else if (platform::Assets::exists(id, platform::AssetType::MUSIC))
            platform::Assets::loadMusic(id, arrived);
        else
            ++_soundsArrived;
    }
    auto library = platform::Assets::getLibrary("default");
    if (!library) return;
    std::vector<std::string> asked;
    for (const std::string& id : _pictures) {
        // One the library does not list would load nothing on the next screen either.
        if (!library->exists(id, platform::AssetType::IMAGE)) continue;
        _listed.push_back(id);
        // One in the cache already is not read again, but kept as one read here is: left as it is, the
        // state switch into the next screen would drop it (a picture the screen before this one read
        // ahead and handed over), and the next screen would decode it on its first frame.
        if (auto cached = FeG::bitmap ? FeG::bitmap->get(id) : nullptr) {
            keep(cached);
            continue;
        }
        asked.push_back(id);
        _cost[id] = library->pictureLoadCost(id).value_or(0);
    }
    // The library reads its loads one after another, in the order they are asked for: a costly picture
    // asked for first (a logo of hundreds of megabytes, or a picture of one pixel with as many beside it,
    // takes seconds) would hold every picture after it. Asked for the cheapest first, by what they declare
    // and the size of their files, a slow one holds only itself.
    std::stable_sort(asked.begin(), asked.end(),
                     [this](const std::string& a, const std::string& b) { return _cost[a] < _cost[b]; });
    for (const std::string& id : asked) {
        _coming.push_back(id);
        const bool silhouetted =
            std::find(_silhouetted.begin(), _silhouetted.end(), id) != _silhouetted.end();
        if (silhouetted) library->makeSilhouettesWith(id, {_silhouetteColour});
        library->loadBitmapData(id, [weak, id](std::shared_ptr<platform::BitmapData> bitmap) {
            if (auto self = weak.lock()) {
                self->_coming.erase(std::find(self->_coming.begin(), self->_coming.end(), id));
                self->arrived(id, bitmap);
            }
        });
        if (silhouetted) library->makeSilhouettesWith(id, {});
    }
}

bool NextScreenAssets::coming(const std::string& id) const {
    return std::find(_coming.begin(), _coming.end(), id) != _coming.end();
}

bool NextScreenAssets::picturesCome(std::uint64_t mostCost) const {
    return std::none_of(_coming.begin(), _coming.end(), [this, mostCost](const std::string& id) {
        const auto cost = _cost.find(id);
        return cost == _cost.end() || cost->second <= mostCost;
    });
}

bool NextScreenAssets::waitForPictures(std::chrono::steady_clock::time_point until, std::uint64_t mostCost) {
    // The frame's own poll would hand them over only at the next frame.
    while (!picturesCome(mostCost)) {
        platform::Assets::poll(platform::Lib::getTimer());
        if (picturesCome(mostCost) || std::chrono::steady_clock::now() >= until) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return picturesCome(mostCost);
}

void NextScreenAssets::makeSilhouettes(std::vector<std::string> pictures, std::uint32_t colour) {
    _silhouetted = std::move(pictures);
    _silhouetteColour = colour;
}

void NextScreenAssets::arrived(const std::string& id, const std::shared_ptr<platform::BitmapData>& bitmap) {
    if ((_released && !_late) || !bitmap || !FeG::bitmap) return;
    if (auto cached = FeG::bitmap->get(id)) {
        keep(cached);
    } else {
        // Under the asset id, as the next screen's sprites look it up when they load the picture by its id.
        auto graphic = FeG::bitmap->add(bitmap, false, id);
        if (!graphic) return;
        graphic->setLoadedFromAsset(id);
        keep(graphic);
    }
    if (_released) _late(id);
}

void NextScreenAssets::keep(const std::shared_ptr<feather::FeGraphic>& graphic) {
    // One kept for the whole run already needs nothing, and must stay so once this lets go.
    if (_released || graphic->persist) return;
    // Kept through the state switch that clears every graphic not marked so.
    graphic->persist = true;
    _kept.push_back(graphic);
}

bool NextScreenAssets::ready() const {
    if (!_started || !FeG::bitmap || _soundsArrived < _sounds.size()) return false;
    if (_blankLoads.size() < _blanks.size()) return false;
    for (const auto& load : _blankLoads)
        if (!load->done()) return false;
    return std::all_of(_listed.begin(), _listed.end(),
                       [](const std::string& id) { return FeG::bitmap->checkCache(id); });
}

void NextScreenAssets::release(const std::vector<Blank>& used) {
    if (!_released && FeG::bitmap) {
        // Each one the next screen makes takes one made here.
        std::vector<bool> taken(used.size(), false);
        for (std::size_t i = 0; i < _blankLoads.size(); ++i) {
            const Blank& blank = _blanks[i];
            std::size_t u = 0;
            while (u < used.size() && (taken[u] || !(used[u] == blank)))
                ++u;
            if (u == used.size()) continue;
            taken[u] = true;
            auto picture = _blankLoads[i]->picture();
            if (!picture) continue;
            if (blank.unique) {
                FeG::bitmap->stockBlank(blank.width, blank.height, blank.colour, picture);
                continue;
            }
            const std::string key = feather::FeGraphic::rectangleKey(blank.width, blank.height, blank.colour);
            // What makeGraphic would have made under that key: the bitmap as it is, shared.
            if (!FeG::bitmap->checkCache(key)) FeG::bitmap->add(picture, false, key);
        }
    }
    _blankLoads.clear();
    _released = true;
    for (const auto& graphic : _kept) {
        graphic->persist = feather::FeGraphic::defaultPersist;
        // Until the state switch after the next screen, used or not.
        if (std::find(_keptPictures.begin(), _keptPictures.end(), graphic->key) != _keptPictures.end())
            graphic->set_destroyOnNoUse(false);
    }
    _kept.clear();
}

void NextScreenAssets::drop() {
    const auto kept = _kept;
    release();
    if (!FeG::bitmap) return;
    for (const auto& graphic : kept)
        if (graphic->get_useCount() <= 0 && !graphic->persist) FeG::bitmap->remove(graphic);
}

} // namespace game
