#pragma once
#include "game/match/PlayState.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace feather {
class FePoint;
class FeText;
} // namespace feather

namespace game {

class AIPlayer;
class NextScreenAssets;

// One computer bird of a career opponent, as its entry in the opponent's "bots" list describes it.
struct CampaignBot {
    // File names under assets/campaignImages/; "null" where the entry names none, which loads nothing.
    std::string birdGraphic = "null";
    std::string legGraphic = "null";
    // What the log says when the bird is made from an entry without "birdGraphic"; empty when it has one.
    std::string birdGraphicMissing;
    // The default bird for an entry that is no object.
    BirdStats data;

    // Reads an entry once: a value of the wrong kind (text for a number) reads as missing, and a rating
    // with a fraction is truncated towards zero. `source` names the entry where either is logged.
    static CampaignBot fromJson(const nlohmann::ordered_json& entry, const std::string& source = "");
    // The file name an entry gives under `key` ("birdGraphic", "legGraphic"): "null" where it gives no text.
    static std::string pictureName(const nlohmann::ordered_json& entry, const char* key);
};

// The career match: the human players, all yellow, against the computer birds of one career opponent,
// whose folder holds its court "level.png" and its description "data.json". A yellow win leads to
// the story, anything else back to the opponent selection.
class CampaignPlayState : public PlayState {
public:
    static constexpr const char* DEFAULT_FOLDER = "assets/campaign/1/";
    // The most computer birds a career match adds, a bound against a hostile description only: one
    // asking for more (its bots, twice over with two people or more) has the rest left out and logged,
    // and no more of its bots than this are read. The bound is the most birds whose career match frame
    // stays within a quarter of the 16.7 ms budget, and never fewer than 16. Measured with match_bench
    // (its line match_frame_16_birds_vs_budget; QV_CAREER_BIRDS times other counts) on a Release build,
    // headless on SDL's software renderer: already 8 birds took 0.47 to 0.76 of the budget, so no count
    // above 16 stays within a quarter and the floor holds; 16 birds took 0.55 to 1.13.
    static constexpr int32_t MAX_BOTS = 16;

    explicit CampaignPlayState(std::optional<std::string> campaignPath = std::nullopt,
                               int32_t levelIndex = 0);
    ~CampaignPlayState() override = default;

    std::string dataPath;
    nlohmann::ordered_json botsData;
    // The bots of `botsData`, read once, MAX_BOTS at most.
    std::vector<CampaignBot> bots;
    std::string campaignPath;
    // Why the opponent's description cannot be played; empty when it can.
    std::string dataError;

    void create() override;
    void update(double elapsed) override;
    void destroy() override;
    int32_t addPlayers(double delay) override;
    // A win of the players also starts reading what the story that follows opens with.
    void win(Team team) override;
    void quit(std::optional<Team> winner = std::nullopt) override;

    virtual void parseCampaignData();
    virtual std::shared_ptr<AIPlayer> addCampaignBot(const feather::FePoint& position,
                                                     const CampaignBot& bot);
    std::vector<NextScreenAssets::Blank> blankPicturesMadeAhead() const override;

    // The pictures a computer bird of the opponent loads, from the file names its entry gives.
    static BirdGraphics graphicsOf(const std::string& birdGraphic, const std::string& legGraphic);
    // How many computer birds enter for a file of `botCount` bots with `humans` players: each bot, twice
    // with two players or more, MAX_BOTS at most.
    static std::size_t botsEntering(std::size_t botCount, int32_t humans);
    // What a match against the opponent in `folder` ("…/" at the end) reads and makes as its birds come in,
    // with the player slots as they are now: read and made ahead by its versus intro.
    struct Entry {
        // The players' birds' and the opponent's, each once.
        std::vector<std::string> pictures;
        // With those the match makes as it opens.
        std::vector<NextScreenAssets::Blank> blanks;
        // Memory its first frames and its birds' entries take.
        std::size_t heapBytes = 0;
    };
    static Entry entryAhead(const std::string& folder);

    // The description read from a career data file's text: an object with a "bots" list. On failure,
    // `error` says why, naming `folder`.
    static nlohmann::ordered_json readCampaignData(const std::optional<std::string>& text,
                                                   const std::string& folder, std::string& error);
    // The bots of such a description, in their order, MAX_BOTS at most; `folder` ("…/" at the end) names
    // the file where a value out of its range is logged.
    static std::vector<CampaignBot> readBots(const nlohmann::ordered_json& data,
                                             const std::string& folder = "");
    // Why the opponent in `folder` ("…/" at the end) cannot be played, or nothing when it can; the
    // opponent selection skips such folders.
    static std::optional<std::string> checkCampaignFolder(const std::string& folder);

private:
    // How many bots the description lists, read or not.
    std::size_t botsInFile() const;
    // A refused opponent: its reason on screen until a key or button, then back to the selection.
    // The story's pictures and music, read while the winners' screen shows.
    std::shared_ptr<NextScreenAssets> _montage;
    std::shared_ptr<feather::FeText> _refusal;
    double _refusalTime = 0;
};

} // namespace game
