#pragma once
#include "engine/core/loop/FeState.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace feather {
class FeSprite;
}
namespace platform {
class PictureLoad;
}

namespace game {

class NextScreenAssets;

// Between choosing a career opponent and the match: the players' portrait in a yellow frame on the left,
// the opponent's in a pink frame on the right, their names beneath and a large "VS" between. Any key, or
// A or X on a pad, fades it out and starts the career match; there is no way back and no time limit.
class CampaignVsState : public feather::FeState {
public:
    static constexpr const char* PLAYER_PORTRAIT = "assets/images/playerPortrait.png";
    static constexpr const char* PLAYER_NAME = "Zarezo Zarevo";
    static constexpr const char* FONT = "assets/fonts/Geomanist-Ultra.otf";
    static constexpr int PORTRAIT_SIZE = 345;

    CampaignVsState(std::string campaignPath, std::int32_t levelIndex);
    ~CampaignVsState() override = default;

    // Starts reading, on the platform's loading thread, the portrait the intro of the opponent in
    // `campaignPath` shows; none when the asset library does not list it (the intro then shows what
    // loading it by its id gives).
    static std::shared_ptr<platform::PictureLoad> readPortrait(const std::string& campaignPath);
    // Memory the intro's first frames take that the process may not have used yet: the layer of the
    // frame's size its unchanging picture is kept in, and its large texts.
    static std::size_t openingHeapBytes();

    bool skipped = false;
    std::string campaignPath;
    std::int32_t levelIndex = 0;
    std::int32_t lineThickness = 10;
    std::shared_ptr<feather::FeSprite> borderLeft;
    std::shared_ptr<feather::FeSprite> borderRight;
    std::shared_ptr<feather::FeSprite> fillLeft;
    std::shared_ptr<feather::FeSprite> fillRight;
    std::shared_ptr<feather::FeSprite> birdLeft;
    std::shared_ptr<feather::FeSprite> birdRight;
    // What the match opens with, read while the intro shows.
    std::shared_ptr<NextScreenAssets> match;

    // The opponent's portrait as the screen before read it ahead (readPortrait), for `create` to show on
    // the first frame instead of reading the file on it.
    void takePortrait(std::shared_ptr<platform::PictureLoad> read);

    void create() override;
    void update(double elapsed) override;
    void destroy() override;
    // Starts the way out once; later calls do nothing.
    virtual void skip();

private:
    std::shared_ptr<feather::FeSprite> portrait(const std::string& assetId, bool left);
    // The opponent's portrait, shown from the first frame: the picture read ahead when it is done, else
    // the file read now. One larger than a portrait may be is never decoded and leaves a clear picture of
    // a portrait's size over the black area.
    std::shared_ptr<feather::FeSprite> opponentPortrait(const std::string& assetId);
    void place(feather::FeSprite& bird, bool left) const;
    // A solid sprite of `colour` around (grow > 0) or under (grow = 0) a portrait.
    std::shared_ptr<feather::FeSprite> backing(const feather::FeSprite& bird, int grow, std::uint32_t colour);

    std::shared_ptr<platform::PictureLoad> _portraitAhead;
};

} // namespace game
