#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace feather {
class FeGraphic;
}
namespace platform {
class BitmapData;
class PictureLoad;
} // namespace platform

namespace game {

// The pictures and sounds a screen opens with, read while the screen before it plays, so that the next
// one shows on the frame after the change rather than after it has decoded them. Pictures are decoded
// on the asset library's worker and enter the graphic cache under their asset ids, kept through the one
// state switch into the next screen, as is one the cache holds already (read ahead by the screen before);
// sounds (and music) are decoded there too and enter the asset registry's cache, which state switches keep.
// Pictures of one colour that the next screen makes (makeGraphic) and then draws on are made on the
// picture loading thread: filling fresh memory with one the size of the screen would hold the frame the
// next screen opens on, or the frame a bird of it comes in on. A shared one enters the graphic cache as
// that screen's own call would have made it, as the state switch clears the cache; a unique one waits in
// the cache's stock for the call that makes one of its size and colour; each only if it was made by then.
// The next screen's first frames also take memory the process has not used yet (the layer of the frame's
// size, copies of large pictures): its pages are faulted in ahead, on a thread of their own.
// Held by the screen that prepares; whatever arrives after that screen is gone is dropped.
class NextScreenAssets : public std::enable_shared_from_this<NextScreenAssets> {
public:
    // A picture of one colour, as makeGraphic(width, height, colour, unique) makes it.
    struct Blank {
        std::int32_t width, height;
        std::uint32_t colour;
        bool unique = false;
        bool operator==(const Blank&) const = default;
    };

    // `keptPictures` are read as `pictures` are, and stay in the graphic cache through the whole next
    // screen instead of leaving it when their last user lets go: what the next screen loads again and
    // again as it goes (a bird's sheet, read first to measure it and then as the bird's own copy, for
    // each bird that comes in). `heapBytes`: memory the next screen takes from its first frame on that the
    // process may not have used yet, faulted in ahead.
    NextScreenAssets(std::vector<std::string> pictures, std::vector<std::string> sounds,
                     std::vector<Blank> blanks = {}, std::vector<std::string> keptPictures = {},
                     std::size_t heapBytes = 0);
    NextScreenAssets(const NextScreenAssets&) = delete;
    NextScreenAssets& operator=(const NextScreenAssets&) = delete;

    // Asks that `pictures`, those of them that are read here, come with their silhouettes in `colour`, made
    // where they are decoded, for the sprites of the next screen that flash them (ExtendedSprite) to take
    // rather than make on a frame. Before `start`.
    void makeSilhouettes(std::vector<std::string> pictures, std::uint32_t colour);
    // Asks for every picture, reads every sound and makes every blank picture; once.
    void start();
    // Whether every picture the asset library lists is in the graphic cache, every blank picture made and
    // every sound decoded.
    bool ready() const;
    // Whether every picture asked for has come back from the asset library, made or not.
    bool picturesCome() const { return _coming.empty(); }
    // The same of the pictures whose reading costs at most `mostCost` (BitmapData::loadCost), or whose cost
    // is not known.
    bool picturesCome(std::uint64_t mostCost) const;
    // Whether `id` was asked for and has not come back yet.
    bool coming(const std::string& id) const;
    // Hands over, on the calling thread, the pictures that have come while they keep coming, until every
    // one of a cost of at most `mostCost` has or `until` has passed; whether every one of them has.
    bool waitForPictures(std::chrono::steady_clock::time_point until, std::uint64_t mostCost = UINT64_MAX);
    // What to do with a picture that comes after `release`: it enters the graphic cache as one before
    // would have, and `late` is told its id. One that could not be read is not told of.
    void whenLate(std::function<void(const std::string&)> late) { _late = std::move(late); }
    // Called by the preparing screen as it goes, after the state switch has cleared the graphic cache:
    // the pictures stay for the next screen and go with it, as pictures it had loaded itself do, and of
    // the blank pictures those among `used` (what the screen that follows makes, a unique one as often as
    // it makes it) that were made by then enter the cache, or its stock, for it.
    void release(const std::vector<Blank>& used = {});
    // Called instead when the screen that follows is not the one they were read for: the pictures leave
    // the graphic cache now, as the state switch drops every picture not kept for the whole run.
    void drop();

private:
    void arrived(const std::string& id, const std::shared_ptr<platform::BitmapData>& bitmap);
    // Keeps `graphic` in the graphic cache until `release`.
    void keep(const std::shared_ptr<feather::FeGraphic>& graphic);

    std::vector<std::string> _pictures;
    std::vector<std::string> _sounds;
    std::vector<Blank> _blanks;
    std::vector<std::string> _keptPictures;
    // Those of `_pictures` the asset library lists.
    std::vector<std::string> _listed;
    std::size_t _heapBytes = 0;
    std::vector<std::shared_ptr<platform::PictureLoad>> _blankLoads;
    std::vector<std::shared_ptr<feather::FeGraphic>> _kept;
    std::size_t _soundsArrived = 0;
    // The pictures asked for that have not come back yet.
    std::vector<std::string> _coming;
    // What reading each picture asked for costs; 0 when the library cannot tell.
    std::map<std::string, std::uint64_t> _cost;
    std::vector<std::string> _silhouetted;
    std::uint32_t _silhouetteColour = 0;
    std::function<void(const std::string&)> _late;
    bool _started = false;
    bool _released = false;
};

} // namespace game
