#pragma once
#include <cstddef>
#include <cstdint>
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
// state switch into the next screen; sounds (and music) are decoded there too and enter the asset
// registry's cache, which state switches keep.
// Pictures of one colour that the next screen makes (makeGraphic, shared) and then draws on are made on the
// picture loading thread: filling fresh memory with one the size of the screen would hold the frame the
// next screen opens on. Each enters the graphic cache as that screen's own call would have made it, as the
// state switch clears the cache, if it was made by then.
// Held by the screen that prepares; whatever arrives after that screen is gone is dropped.
class NextScreenAssets : public std::enable_shared_from_this<NextScreenAssets> {
public:
    // A shared picture of one colour, as makeGraphic(width, height, colour) makes it.
    struct Blank {
        std::int32_t width, height;
        std::uint32_t colour;
    };

    NextScreenAssets(std::vector<std::string> pictures, std::vector<std::string> sounds,
                     std::vector<Blank> blanks = {});
    NextScreenAssets(const NextScreenAssets&) = delete;
    NextScreenAssets& operator=(const NextScreenAssets&) = delete;

    // Asks for every picture, reads every sound and makes every blank picture; once.
    void start();
    // Whether every picture is in the graphic cache, every blank picture made and every sound decoded.
    bool ready() const;
    // Whether every picture asked for has come back from the asset library, made or not.
    bool picturesCome() const { return _picturesCome == _picturesAsked; }
    // Called by the preparing screen as it goes, after the state switch has cleared the graphic cache:
    // the pictures stay for the next screen and go with it, as pictures it had loaded itself do, and of
    // the blank pictures those among `used` (what the screen that follows makes) that were made by then
    // enter the cache for it.
    void release(const std::vector<Blank>& used = {});
    // Called instead when the screen that follows is not the one they were read for: the pictures leave
    // the graphic cache now, as the state switch drops every picture not kept for the whole run.
    void drop();

private:
    void arrived(const std::string& id, const std::shared_ptr<platform::BitmapData>& bitmap);

    std::vector<std::string> _pictures;
    std::vector<std::string> _sounds;
    std::vector<Blank> _blanks;
    std::vector<std::shared_ptr<platform::PictureLoad>> _blankLoads;
    std::vector<std::shared_ptr<feather::FeGraphic>> _kept;
    std::size_t _soundsArrived = 0;
    std::size_t _picturesAsked = 0;
    std::size_t _picturesCome = 0;
    bool _started = false;
    bool _released = false;
};

} // namespace game
