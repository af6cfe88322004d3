#include "game/match/CampaignPlayState.h"

#include "engine/core/FeG.h"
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
#include "game/screens/TrainingMontage.h"
#include "platform/Assets.h"

#include <algorithm>
#include <cstdio>

namespace game {

using feather::FeG;
using Json = nlohmann::ordered_json;

namespace {

std::string folderOf(const std::optional<std::string>& campaignPath) {
    std::string folder = campaignPath ? *campaignPath : std::string(CampaignPlayState::DEFAULT_FOLDER);
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

// Keys of a bot entry and the kind of value each must have; others are kept as they are.
bool hasExpectedType(const std::string& key, const Json& value) {
    static const char* numbers[] = {"accuracy",     "chanceToShoot",  "aggression",
                                    "carrySpeed",   "flySpeed",       "thrustPower",
                                    "angularSpeed", "maxTackleSpeed", "maxTurnSpeedWhileFlapping",
                                    "maxTurnSpeed"};
    for (const char* k : numbers)
        if (key == k) return value.is_number();
    if (key == "attack" || key == "defense") return value.is_number_integer();
    if (key == "birdGraphic" || key == "legGraphic" || key == "special") return value.is_string();
    return true;
}

// A bot's picture file name, or "null" as a missing one reads, so that the picture does not load.
std::string pictureName(const Json& bot, const char* key) {
    if (bot.is_object()) {
        auto it = bot.find(key);
        if (it != bot.end() && it->is_string()) return it->get<std::string>();
    }
    return "null";
}

void warn(const std::string& text) {
    std::printf("Warning: %s\n", text.c_str());
    std::fflush(stdout);
}

} // namespace

CampaignPlayState::CampaignPlayState(std::optional<std::string> CampaignPath, int32_t LevelIndex)
    : PlayState(folderOf(CampaignPath) + "level.png", LevelIndex) {
    campaignPath = folderOf(CampaignPath);
    levelPath = campaignPath + "level.png";
    levelIndex = LevelIndex;
    parseCampaignData();
}

Json CampaignPlayState::readCampaignData(const std::optional<std::string>& text, const std::string& folder,
                                         std::string& error) {
    error.clear();
    const std::string name = "Career opponent \"" + folder + "\"";
    if (!text) {
        error = name + " has no readable data.json";
        return Json::object();
    }
    Json data = Json::parse(*text, nullptr, false);
    if (data.is_discarded()) {
        error = name + ": data.json is not valid JSON";
        return Json::object();
    }
    if (!data.is_object() || !data.contains("bots") || !data["bots"].is_array()) {
        error = name + ": data.json has no \"bots\" list";
        return data.is_object() ? data : Json::object();
    }
    Json bots = Json::array();
    for (const auto& entry : data["bots"]) {
        // An entry that is no object describes nothing: the computer bird takes its full default.
        if (!entry.is_object()) {
            bots.push_back(nullptr);
            continue;
        }
        Json bot = Json::object();
        for (auto it = entry.begin(); it != entry.end(); ++it)
            if (hasExpectedType(it.key(), it.value())) bot[it.key()] = it.value();
        bots.push_back(bot);
    }
    data["bots"] = bots;
    return data;
}

std::optional<std::string> CampaignPlayState::checkCampaignFolder(const std::string& folder) {
    std::string error;
    readCampaignData(platform::Assets::getText(folder + "data.json"), folder, error);
    if (error.empty()) return std::nullopt;
    return error;
}

void CampaignPlayState::parseCampaignData() {
    botsData =
        readCampaignData(platform::Assets::getText(campaignPath + "data.json"), campaignPath, dataError);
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
    FeTypedGroup::update(elapsed);
    _refusalTime += elapsed;
    // Ignores the press that opened the match for the screens' usual input delay.
    if (_refusalTime < Reg::inputDelay) return;
    bool pressed = FeG::keys && FeG::keys->justPressed && FeG::keys->justPressed->get_ANY();
    if (FeG::gamepads)
        for (const auto& pad : FeG::gamepads->getActiveGamepads())
            if (pad && pad->anyJustPressed({feather::FeGamepadInputID::A, feather::FeGamepadInputID::START}))
                pressed = true;
    if (pressed) quit();
}

int32_t CampaignPlayState::addPlayers(double delay) {
    int32_t k = 0, h = 0;
    std::weak_ptr<CampaignPlayState> weak = std::static_pointer_cast<CampaignPlayState>(shared_from_this());
    for (std::size_t slot = 0; slot < Reg::playersData.size(); ++slot) {
        auto enabled = Reg::playersData[slot].find("enabled");
        if (enabled == Reg::playersData[slot].end() || enabled->second != "true") continue;
        h += 1;
        k += 1;
        std::make_shared<feather::FeTimer>()
            ->start(k * delay,
                    [weak, slot](const std::shared_ptr<feather::FeTimer>&) {
                        auto match = weak.lock();
                        if (!match || slot >= Reg::playersData.size()) return;
                        feather::FeOwned<feather::FePoint> point{
                            feather::FePoint::get(FeG::width * 0.25, 300)};
                        match->addPlayer(Reg::playersData[slot], point);
                    })
            ->bindTo(shared_from_this());
    }
    const std::size_t botCount =
        botsData.contains("bots") && botsData["bots"].is_array() ? botsData["bots"].size() : 0;
    // With two people or more every bot of the file enters twice, in the file's order each time.
    const std::size_t wanted = botCount * (h >= 2 ? 2 : 1);
    const std::size_t entering = std::min<std::size_t>(wanted, MAX_BOTS);
    if (wanted > entering)
        warn("Career opponent \"" + campaignPath + "\": " + std::to_string(wanted - entering) +
             " computer birds ignored, a match takes at most " + std::to_string(MAX_BOTS));
    for (std::size_t n = 0; n < entering; ++n) {
        const std::size_t j = n % botCount;
        k += 1;
        std::make_shared<feather::FeTimer>()
            ->start(
                k * delay,
                [weak, j](const std::shared_ptr<feather::FeTimer>&) {
                    auto match = weak.lock();
                    if (!match || !match->botsData["bots"].is_array() || j >= match->botsData["bots"].size())
                        return;
                    feather::FeOwned<feather::FePoint> point{feather::FePoint::get(FeG::width * 0.75, 300)};
                    match->addCampaignBot(point, match->botsData["bots"][j]);
                })
            ->bindTo(shared_from_this());
    }
    return k;
}

std::shared_ptr<AIPlayer> CampaignPlayState::addCampaignBot(feather::FePoint* position, const Json& bot) {
    const double x = position ? position->x : 0, y = position ? position->y : 0;
    Reg::StringMap graphics;
    graphics["bird"] = "assets/campaignImages/" + pictureName(bot, "birdGraphic");
    graphics["leg"] = "assets/campaignImages/" + pictureName(bot, "legGraphic");
    graphics["trail"] = "assets/images/trail_pink0.png";
    graphics["trail_small"] = "assets/images/trail_small_pink0.png";
    auto bird = std::make_shared<AIPlayer>(x, y, "pink", Reg::pink, graphics, this, bot);
    bird->map = aiMap;
    bird->gamePadID = 0;
    players->add(bird);
    teamPink->add(bird);
    add(std::make_shared<StarEffect>(x, y, Reg::pink));
    bird->balls = balls;
    bird->goals = goals;
    bird->players = players;
    return bird;
}

void CampaignPlayState::quit(std::optional<std::string> winner) {
    if (!beginQuit()) return;
    const std::string result = winner.value_or("none");
    const int32_t index = levelIndex;
    const Json data = botsData;
    fadeOutOfMatch(crowdSound, [result, index, data]() -> std::shared_ptr<feather::FeState> {
        if (result == "yellow") return std::make_shared<TrainingMontage>(index, data);
        return std::make_shared<CampaignLevelSelectState>(index, false);
    });
}

} // namespace game
