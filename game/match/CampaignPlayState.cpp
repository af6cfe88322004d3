/*
 * Runs a match against the computer birds listed in an opponent folder's data.json. The
 * constructor reads that file into botsData, bots and dataError, which settle what follows: create
 * either builds the ordinary match or shows the error as text, and update tells the two apart by
 * whether _refusal is set. addPlayers brings in people first and bots after them, one timer each.
 * A yellow win starts loading the montage's assets, and quit leads to the montage after such a win
 * and to level selection otherwise.
 */
#include "game/match/CampaignPlayState.h"

#include "engine/core/base/FeG.h"
#include "engine/input/FeKeyboard.h"
#include "engine/input/gamepad/FeGamepad.h"
#include "engine/input/gamepad/FeGamepadInputID.h"
#include "engine/input/gamepad/FeGamepadManager.h"
#include "engine/math/FePoint.h"
#include "engine/objects/FeCamera.h"
#include "engine/text/FeText.h"
#include "engine/tweens/FeTimer.h"
#include "game/match/AIPlayer.h"
#include "game/match/MatchExit.h"
#include "game/match/StarEffect.h"
#include "game/screens/CampaignLevelSelectState.h"
#include "game/screens/NextScreenAssets.h"
#include "game/screens/TrainingMontage.h"
#include "platform/files/Assets.h"
#include "platform/files/JsonReader.h"

#include <algorithm>
#include <cstdio>

namespace game {

using feather::FeG;
using Json = nlohmann::ordered_json;

namespace {

// The result ends in a slash, so callers append file names directly. A missing path becomes
// DEFAULT_FOLDER.
std::string folderOf(const std::optional<std::string>& campaignPath) {
    std::string folder = campaignPath ? *campaignPath : std::string(CampaignPlayState::DEFAULT_FOLDER);
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

// Keys of a bot entry that must be text; others are kept as they are. Its numbers are the bird's
// description's, which reads one of another kind as absent and says so.
bool hasExpectedType(const std::string& key, const Json& value) {
    if (key == "birdGraphic" || key == "legGraphic" || key == "special") return value.is_string();
    return true;
}

void warn(const std::string& text) {
    std::printf("Warning: %s\n", text.c_str());
    std::fflush(stdout);
}

} // namespace

CampaignBot CampaignBot::fromJson(const Json& entry, const std::string& source) {
    CampaignBot bot;
    // Without a sheet the bird's path ends in "null" and loads nothing; saying so beats naming that path.
    bot.birdGraphicMissing = "The bird description " + (source.empty() ? std::string() : source + " ") +
                             "has no \"birdGraphic\"; the bird is not drawn";
    // An entry that is not an object still yields a bot, with default stats and the
    // missing-picture message, so positions in the list stay the same as in the file.
    if (!entry.is_object()) return bot;
    // Only members that pass the type check are copied, which keeps the get<std::string> calls
    // below from throwing on, say, a numeric birdGraphic.
    Json checked = Json::object();
    for (auto it = entry.begin(); it != entry.end(); ++it)
        if (hasExpectedType(it.key(), it.value())) checked[it.key()] = it.value();
    if (checked.contains("birdGraphic")) {
        bot.birdGraphic = checked["birdGraphic"].get<std::string>();
        bot.birdGraphicMissing.clear();
    }
    if (checked.contains("legGraphic")) bot.legGraphic = checked["legGraphic"].get<std::string>();
    bot.data = BirdStats::fromJson(checked, source);
    return bot;
}

// The base class is built before campaignPath is assigned, so the folder is worked out from the
// argument here and again in the body. parseCampaignData comes last because it reads campaignPath.
CampaignPlayState::CampaignPlayState(std::optional<std::string> campaignPath_, int32_t levelIndex_)
    : PlayState(folderOf(campaignPath_) + "level.png", levelIndex_) {
    campaignPath = folderOf(campaignPath_);
    levelPath = campaignPath + "level.png";
    levelIndex = levelIndex_;
    parseCampaignData();
}

// Returns an object in every case, and leaves error empty only when that object has a "bots"
// array. An object without such a list is returned as it is, together with the error.
Json CampaignPlayState::readCampaignData(const std::optional<std::string>& text, const std::string& folder,
                                         std::string& error) {
    error.clear();
    const std::string name = "Career opponent \"" + folder + "\"";
    if (!text) {
        error = name + " has no readable data.json";
        return Json::object();
    }
    Json data = platform::JsonReader::parse(*text);
    if (data.is_discarded()) {
        error = name + ": data.json is not valid JSON";
        return Json::object();
    }
    if (!data.is_object() || !data.contains("bots") || !data["bots"].is_array()) {
        error = name + ": data.json has no \"bots\" list";
        return data.is_object() ? data : Json::object();
    }
    return data;
}

std::vector<CampaignBot> CampaignPlayState::readBots(const Json& data, const std::string& folder) {
    std::vector<CampaignBot> bots;
    // Checked again because readCampaignData can hand back an object that has no list.
    if (!data.is_object() || !data.contains("bots") || !data["bots"].is_array()) return bots;
    for (const auto& entry : data["bots"]) {
        // No match takes more, so a file of any length costs no more to read.
        if (bots.size() >= static_cast<std::size_t>(MAX_BOTS)) break;
        // Each entry adds exactly one bot, so the size plus one is the entry's position counted
        // from 1: the third is named "of bot 3".
        std::string source = "of bot " + std::to_string(bots.size() + 1);
        if (!folder.empty()) source += " in \"" + folder + "data.json\"";
        bots.push_back(CampaignBot::fromJson(entry, source));
    }
    return bots;
}

// Applies the same checks as the constructor without building a match. None means the folder can
// be played; otherwise the text is the one that create would show.
std::optional<std::string> CampaignPlayState::checkCampaignFolder(const std::string& folder) {
    std::string error;
    readCampaignData(platform::Assets::getText(folder + "data.json"), folder, error);
    if (error.empty()) return std::nullopt;
    return error;
}

void CampaignPlayState::parseCampaignData() {
    botsData =
        readCampaignData(platform::Assets::getText(campaignPath + "data.json"), campaignPath, dataError);
    bots = readBots(botsData, campaignPath);
    if (!dataError.empty()) warn(dataError);
}

void CampaignPlayState::create() {
    if (dataError.empty()) {
        PlayState::create();
        return;
    }
    // No match without an opponent: say why, and let the players go back.
    if (FeG::camera) {
        FeG::camera->set_antialiasing(true);
        FeG::camera->bgColor = Reg::black;
    }
    _refusal = std::make_shared<feather::FeText>(0, FeG::height * 0.45, FeG::width, dataError);
    _refusal->setFormat(std::string("assets/fonts/Geomanist-Black.otf"), 38, Reg::orange,
                        std::string("center"));
    add(_refusal);
}

void CampaignPlayState::update(double elapsed) {
    if (_refusal == nullptr) {
        PlayState::update(elapsed);
        return;
    }
    // PlayState::create was skipped, so its update must be skipped too; the group's own update
    // still runs the refusal text.
    FeTypedGroup::update(elapsed);
    _refusalTime += elapsed;
    // Ignores the press that opened the match for the screens' usual input delay.
    if (_refusalTime < Reg::inputDelay) return;
    bool pressed = FeG::keys && FeG::keys->justPressed && FeG::keys->justPressed->get_ANY();
    static const std::vector<int> leave{feather::FeGamepadInputID::A, feather::FeGamepadInputID::START};
    if (FeG::gamepads)
        for (const auto& pad : FeG::gamepads->getActiveGamepads())
            if (pad && pad->anyJustPressed(leave)) pressed = true;
    if (pressed) quit();
}

void CampaignPlayState::destroy() {
    PlayState::destroy();
    if (_montage) _montage->release();
    _montage = nullptr;
}

void CampaignPlayState::win(Team team) {
    PlayState::win(team);
    // Testing _montage keeps a repeated win from loading the assets a second time.
    if (team != Team::YELLOW || _montage) return;
    // Made on the story's first frame, its pictures and music held that frame for several frames' time.
    _montage = std::make_shared<NextScreenAssets>(TrainingMontage::openingPictures(levelIndex),
                                                  TrainingMontage::openingSounds());
    _montage->start();
}

// Here k counts the entrants so far and h only the people. With a delay of 0.5, two enabled slots
// and one listed bot, the people enter at 0.5 and 1.0, the bot at 1.5 and again at 2.0 if MAX_BOTS
// allows, and 4 is returned.
int32_t CampaignPlayState::addPlayers(double delay) {
    int32_t k = 0, h = 0;
    // The timers hold the match weakly, so a pending entry neither keeps it alive nor touches it
    // once it is gone.
    std::weak_ptr<CampaignPlayState> weak = std::static_pointer_cast<CampaignPlayState>(shared_from_this());
    for (std::size_t slot = 0; slot < Reg::playersData.size(); ++slot) {
        if (!Reg::playersData[slot].enabled) continue;
        h += 1;
        k += 1;
        std::make_shared<feather::FeTimer>()
            ->start(k * delay,
                    [weak, slot](const std::shared_ptr<feather::FeTimer>&) {
                        auto match = weak.lock();
                        // The slot is checked again because playersData is shared and may have
                        // changed while the timer ran.
                        if (!match || slot >= Reg::playersData.size()) return;
                        match->addPlayer(Reg::playersData[slot], feather::FePoint(FeG::width * 0.25, 300));
                    })
            ->bindTo(shared_from_this());
    }
    // The file's own count, of which only the first MAX_BOTS were read.
    const bool listed = botsData.is_object() && botsData.contains("bots") && botsData["bots"].is_array();
    const std::size_t botCount = listed ? botsData["bots"].size() : bots.size();
    // With two people or more every bot of the file enters twice, in the file's order each time.
    const std::size_t wanted = botCount * (h >= 2 ? 2 : 1);
    const std::size_t entering = std::min<std::size_t>(wanted, MAX_BOTS);
    if (wanted > entering)
        warn("Career opponent \"" + campaignPath + "\": " + std::to_string(wanted - entering) +
             " computer birds ignored, a match takes at most " + std::to_string(MAX_BOTS));
    for (std::size_t n = 0; n < entering; ++n) {
        // The loop body runs only when entering is above zero, so botCount cannot be zero here.
        // Three bots entering twice give 0, 1, 2, 0, 1, 2.
        const std::size_t j = n % botCount;
        k += 1;
        std::make_shared<feather::FeTimer>()
            ->start(k * delay,
                    [weak, j](const std::shared_ptr<feather::FeTimer>&) {
                        auto match = weak.lock();
                        if (!match || j >= match->bots.size()) return;
                        match->addCampaignBot(feather::FePoint(FeG::width * 0.75, 300), match->bots[j]);
                    })
            ->bindTo(shared_from_this());
    }
    return k;
}

std::shared_ptr<AIPlayer> CampaignPlayState::addCampaignBot(const feather::FePoint& position,
                                                            const CampaignBot& bot) {
    const double x = position.x, y = position.y;
    BirdGraphics graphics;
    graphics.bird = "assets/campaignImages/" + bot.birdGraphic;
    graphics.leg = "assets/campaignImages/" + bot.legGraphic;
    graphics.trail = "assets/images/trail_pink0.png";
    graphics.trailSmall = "assets/images/trail_small_pink0.png";
    graphics.birdMissing = bot.birdGraphicMissing;
    auto bird = Player::create<AIPlayer>(x, y, Team::PINK, Reg::pink, graphics, this, bot.data);
    bird->map = aiMap;
    bird->gamePadID = 0;
    players->add(bird);
    teamPink->add(bird);
    add(starEffects.launch(x, y, Reg::pink));
    // The bird keeps these groups and the map as weak pointers, so its membership of players
    // creates no ownership cycle.
    bird->balls = balls;
    bird->goals = goals;
    bird->players = players;
    return bird;
}

void CampaignPlayState::quit(std::optional<Team> winner) {
    // beginQuit must agree before anything else happens; when it returns false, no fade is started
    // from here.
    if (!beginQuit()) return;
    const bool won = winner == Team::YELLOW;
    const int32_t index = levelIndex;
    // The index and the data are copied into the lambda, which therefore needs nothing from this
    // match when the next screen is made.
    const Json data = botsData;
    fadeOutOfMatch(crowdSound, [won, index, data]() -> std::shared_ptr<feather::FeState> {
        if (won) return std::make_shared<TrainingMontage>(index, data);
        return std::make_shared<CampaignLevelSelectState>(index, false);
    });
}

} // namespace game
