// The players' entry: the enabled slots enter one after another, each as a bird built from its slot.
#include "game/match/PlayState.h"

#include <charconv>
#include <cmath>

#include "engine/core/FeG.h"
#include "engine/math/FePoint.h"
#include "engine/tweens/FeTimer.h"
#include "game/match/MatchLog.h"
#include "game/match/MemberAt.h"
#include "game/match/Player.h"
#include "game/match/StarEffect.h"
#include "platform/Assets.h"

namespace game {

using feather::FeG;

namespace {

std::string slotValue(const Reg::StringMap& slot, const std::string& key) {
    auto it = slot.find(key);
    return it == slot.end() ? std::string() : it->second;
}

// A decimal whole number as a 32-bit signed value; nothing when the text is no number.
std::optional<int32_t> parseInt(const std::string& text) {
    int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

// A bird type names a folder under "assets/birds/": one plain name, nothing that could climb out.
bool isPlainName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

} // namespace

nlohmann::ordered_json PlayState::defaultBirdData() {
    return {{"carrySpeed", 400},    {"flySpeed", 650},        {"thrustPower", 6000},
            {"angularSpeed", 4750}, {"maxTackleSpeed", 1750}, {"attack", 5},
            {"defense", 5},         {"special", "boost"},     {"maxTurnSpeedWhileFlapping", 250},
            {"maxTurnSpeed", 800}};
}

int32_t PlayState::addPlayers(double interval) {
    int32_t k = 0;
    std::weak_ptr<PlayState> weak = std::static_pointer_cast<PlayState>(shared_from_this());
    for (std::size_t i = 0; i < Reg::playersData.size(); ++i) {
        if (slotValue(Reg::playersData[i], "enabled") != "true") continue;
        ++k;
        std::make_shared<feather::FeTimer>()
            ->start(
                k * interval,
                [weak, i](const std::shared_ptr<feather::FeTimer>&) {
                    auto self = weak.lock();
                    if (!self || i >= Reg::playersData.size()) return;
                    self->enterSlot(Reg::playersData[i]);
                },
                1)
            ->bindTo(shared_from_this());
    }
    return k;
}

void PlayState::enterSlot(const Reg::StringMap& slot) {
    const bool yellow = slotValue(slot, "teamName") == "yellow";
    auto point = feather::FePoint::get(FeG::width * (yellow ? 0.25 : 0.75), 300);
    if (slotValue(slot, "controller") == "ai")
        addBot(point, yellow ? "yellow" : "pink", yellow ? Reg::yellow : Reg::pink, 0, nullptr);
    else
        addPlayer(slot, point);
    point->put();
}

std::shared_ptr<Player> PlayState::addPlayer(const Reg::StringMap& slot, feather::FePoint* point) {
    const std::optional<int32_t> colour = parseInt(slotValue(slot, "teamColour"));
    const std::string assetID = slotValue(slot, "assetID");
    std::string birdType = slotValue(slot, "birdType");
    if (!isPlainName(birdType)) {
        MatchLog::warn("The bird type \"" + birdType + "\" is no folder name under assets/birds/; using \"" +
                       Reg::birdTypes.front() + "\" instead");
        birdType = Reg::birdTypes.front();
    }
    if (!isPlainName(assetID) && !assetID.empty())
        MatchLog::warn("The picture variant \"" + assetID +
                       "\" is no plain name; the bird's pictures are left out");
    const std::string variant = isPlainName(assetID) ? assetID : std::string();
    const nlohmann::ordered_json data = parseBirdData("assets/birds/" + birdType + "/data.json");
    const uint32_t colourValue = colour ? static_cast<uint32_t>(*colour) : 0u;
    const std::string team = colour && colourValue == Reg::yellow ? "yellow" : "pink";

    Reg::StringMap graphics;
    graphics["bird"] = "assets/birds/" + birdType + "/bird" + team + variant + ".png";
    graphics["leg"] = "assets/birds/" + birdType + "/leg" + team + ".png";
    graphics["trail"] = "assets/images/trail_" + team + variant + ".png";
    graphics["trail_small"] = "assets/images/trail_small_" + team + variant + ".png";

    std::optional<std::string> controller;
    if (auto it = slot.find("controller"); it != slot.end()) controller = it->second;
    auto bird =
        std::make_shared<Player>(point->x, point->y, team, colourValue, controller, graphics, this, data);
    bird->gamePadID = parseInt(slotValue(slot, "gamepadID")).value_or(0);
    players->add(bird);
    if (colourValue == Reg::yellow)
        teamYellow->add(bird);
    else
        teamPink->add(bird);
    add(std::make_shared<StarEffect>(point->x, point->y, colourValue));
    return bird;
}

nlohmann::ordered_json PlayState::parseBirdData(const std::string& path) {
    const std::optional<std::string> text = platform::Assets::getText(path);
    if (!text) {
        MatchLog::warn("Cannot read the bird description \"" + path + "\"; using the default bird");
        return defaultBirdData();
    }
    nlohmann::ordered_json data = nlohmann::ordered_json::parse(*text, nullptr, false);
    if (data.is_discarded() || !data.is_object()) {
        MatchLog::warn("The bird description \"" + path + "\" is no JSON object; using the default bird");
        return defaultBirdData();
    }
    return data;
}

std::shared_ptr<Player> PlayState::getNearestTeammate(const std::shared_ptr<Player>& bird) {
    std::shared_ptr<Player> best = bird;
    double bestDistance = 999999;
    for (int32_t i = 0; i < players->length; ++i) {
        auto member = memberAt(*players, i);
        if (!member || member == bird) continue;
        if (member->teamColour != bird->teamColour) continue;
        const double d = std::hypot(member->x - bird->x, member->y - bird->y);
        if (d < bestDistance || bestDistance == 999999) {
            best = member;
            bestDistance = d;
        }
    }
    return best;
}

} // namespace game
