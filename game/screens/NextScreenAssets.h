#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace feather {
class FeGraphic;
}
namespace platform {
class BitmapData;
}

namespace game {

// The pictures and sounds a screen opens with, read while the screen before it plays, so that the next
// one shows on the frame after the change rather than after it has decoded them. Pictures are decoded
// on the asset library's worker and enter the graphic cache under their asset ids, kept through the one
// state switch into the next screen; sounds (and music) are decoded there too and enter the asset
// registry's cache, which state switches keep.
// Held by the screen that prepares; whatever arrives after that screen is gone is dropped.
class NextScreenAssets : public std::enable_shared_from_this<NextScreenAssets> {
public:
    NextScreenAssets(std::vector<std::string> pictures, std::vector<std::string> sounds);
    NextScreenAssets(const NextScreenAssets&) = delete;
    NextScreenAssets& operator=(const NextScreenAssets&) = delete;

    // Asks for every picture and reads every sound; once.
    void start();
    // Whether every picture is in the graphic cache and every sound has been decoded.
    bool ready() const;
    // Called by the preparing screen as it goes, after the state switch has cleared the graphic cache:
    // the pictures stay for the next screen and go with it, as pictures it had loaded itself do.
    void release();
    // Called instead when the screen that follows is not the one they were read for: the pictures leave
    // the graphic cache now, as the state switch drops every picture not kept for the whole run.
    void drop();

private:
    void arrived(const std::string& id, const std::shared_ptr<platform::BitmapData>& bitmap);

    std::vector<std::string> _pictures;
    std::vector<std::string> _sounds;
    std::vector<std::shared_ptr<feather::FeGraphic>> _kept;
    std::size_t _soundsArrived = 0;
    bool _started = false;
    bool _released = false;
};

} // namespace game
