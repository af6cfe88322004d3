// The players' entry: the enabled slots enter one after another, each as a bird built from its slot.
#include "game/match/PlayState.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/base/FeG.h"
#include "engine/math/FePoint.h"
#include "engine/tweens/FeTimer.h"
#include "game/match/AIAim.h"
#include "game/match/AimLine.h"
#include "game/match/Goal.h"
#include "game/match/Item.h"
#include "game/match/MatchLog.h"
#include "game/match/MemberAt.h"
#include "game/match/Player.h"
#include "game/match/StarEffect.h"
#include "platform/files/Assets.h"
#include "platform/files/JsonReader.h"

namespace game {

using feather::FeG;

namespace {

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

int32_t PlayState::addPlayers(double interval) {
    int32_t k = 0;
    std::weak_ptr<PlayState> weak = std::static_pointer_cast<PlayState>(shared_from_this());
    for (std::size_t i = 0; i < Reg::playersData.size(); ++i) {
        if (!Reg::playersData[i].enabled) continue;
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

void PlayState::enterSlot(const PlayerSlot& slot) {
    const bool yellow = slot.teamName == Team::YELLOW;
    const feather::FePoint point(FeG::width * (yellow ? 0.25 : 0.75), 300);
    if (slot.controller == Controller::AI)
        addBot(point, yellow ? Team::YELLOW : Team::PINK, yellow ? Reg::yellow : Reg::pink, 0);
    else
        addPlayer(slot, point);
}

// Bursts of one colour overlap when its birds pick up, steal and bounce off walls in quick succession: a
// burst lives 40 frames, and a tackling bird can hit walls on both sides of a corridor within them. Two
// star bursts and three wall hits per bird of a team, and one star burst per goal colour, cover the most
// seen on screen at once over five minutes of four computer birds. A computer bird's path takes a point
// per cell it crosses and keeps it until its next search; the path map has no longer path than its cells,
// so that many spare points for each computer bird let every one hold its longest path at once. The pool
// is shared by every match of the run and keeps what the last match gave back, so it is only topped up
// to that many: a run of matches does not add to it again and again. The bird's boosts, holds and flashes
// are bounded in Player.cpp, for the birds of every enabled slot; the ball flashes with whichever bird
// carries it and once more off a paddle, and a goal flashes when a ball goes in, which leaves no ball in
// play for far longer than a flash.
void PlayState::prepareForBird(Player& bird, uint32_t colour, bool pathFinding) {
    std::size_t slots = 0;
    for (const PlayerSlot& slot : Reg::playersData)
        slots += slot.enabled ? 1 : 0;
    const std::size_t inMatch =
        std::max(slots, static_cast<std::size_t>(std::max<int32_t>(players->length, 0)));
    bird.prepareForPlay(inMatch);
    prepareOverlaps();
    for (int32_t i = 0; i < items->length; ++i)
        if (auto item = memberAt(*items, i)) item->prepareFlashes(Player::flashesAtOnce(inMatch) + 1);
    for (int32_t i = 0; i < goals->length; ++i)
        if (auto goal = memberAt(*goals, i)) goal->prepareFlashes(1);
    const auto team = colour == Reg::yellow ? teamYellow : teamPink;
    const std::size_t birds =
        team != nullptr ? static_cast<std::size_t>(std::max<int32_t>(team->length, 1)) : 1;
    starEffects.prepare(2 * birds, colour);
    wallEffects.prepare(3 * birds, colour, 0.0);
    starEffects.prepare(1, Reg::goalPink);
    starEffects.prepare(1, Reg::goalYellow);
    if (pathFinding && aiMap != nullptr) {
        ++_pathFindingBirds;
        const int64_t want =
            static_cast<int64_t>(aiMap->widthInTiles) * aiMap->heightInTiles * _pathFindingBirds;
        auto& pool = feather::FePoint::get_pool();
        const int64_t free = pool.get_length();
        if (want > free) pool.preAllocate(static_cast<int32_t>(std::min<int64_t>(want - free, INT32_MAX)));
    }
}

namespace {

// The slot's bird type, or the first when it names no plain folder.
std::string birdTypeOf(const PlayerSlot& slot) {
    return isPlainName(slot.birdType) ? slot.birdType : Reg::birdTypes.front();
}

Team teamOf(const PlayerSlot& slot) {
    return slot.teamColour && *slot.teamColour == Reg::yellow ? Team::YELLOW : Team::PINK;
}

} // namespace

BirdGraphics PlayState::playerGraphics(const std::string& birdType, Team team, int32_t assetID) {
    const std::string side(toText(team));
    const std::string variant = std::to_string(assetID);
    BirdGraphics graphics;
    graphics.bird = "assets/birds/" + birdType + "/bird" + side + variant + ".png";
    graphics.leg = "assets/birds/" + birdType + "/leg" + side + ".png";
    graphics.trail = "assets/images/trail_" + side + variant + ".png";
    graphics.trailSmall = "assets/images/trail_small_" + side + variant + ".png";
    return graphics;
}

BirdGraphics PlayState::botGraphics(Team team, int32_t n) {
    const std::string side(toText(team));
    const std::string number = std::to_string(n);
    BirdGraphics graphics;
    graphics.bird = "assets/images/bird" + side + number + ".png";
    graphics.leg = "assets/images/leg" + side + number + ".png";
    graphics.trail = "assets/images/trail_" + side + number + ".png";
    graphics.trailSmall = "assets/images/trail_small_" + side + number + ".png";
    return graphics;
}

void PlayState::addPictures(const BirdGraphics& graphics, std::vector<std::string>& pictures) {
    for (const std::string* id : {&graphics.bird, &graphics.leg, &graphics.trail, &graphics.trailSmall})
        if (std::find(pictures.begin(), pictures.end(), *id) == pictures.end()) pictures.push_back(*id);
}

std::vector<std::string> PlayState::entryPictures(bool computerSlots) {
    std::vector<std::string> pictures;
    for (const PlayerSlot& slot : Reg::playersData) {
        if (!slot.enabled) continue;
        const bool yellow = slot.teamName == Team::YELLOW;
        if (computerSlots && slot.controller == Controller::AI)
            addPictures(botGraphics(yellow ? Team::YELLOW : Team::PINK, 0), pictures);
        else
            addPictures(playerGraphics(birdTypeOf(slot), teamOf(slot), slot.assetID), pictures);
    }
    return pictures;
}

std::vector<NextScreenAssets::Blank> PlayState::entryBlankPictures(std::size_t birds, bool computerBirds) {
    std::vector<NextScreenAssets::Blank> blanks;
    const int32_t side = 2 * AimLine::radiusFor(FeG::width);
    for (std::size_t i = 0; i < birds; ++i)
        blanks.push_back({side, side, AimLine::CANVAS_COLOUR, true});
    if (computerBirds)
        blanks.push_back({FeG::width - 2 * MARGIN, FeG::height - 2 * MARGIN, AIAim::CANVAS_COLOUR});
    return blanks;
}

std::vector<NextScreenAssets::Blank> PlayState::slotsEntryBlankPictures() {
    std::size_t birds = 0;
    bool computerBirds = false;
    for (const PlayerSlot& slot : Reg::playersData) {
        if (!slot.enabled) continue;
        ++birds;
        computerBirds = computerBirds || slot.controller == Controller::AI;
    }
    return entryBlankPictures(birds, computerBirds);
}

std::shared_ptr<Player> PlayState::addPlayer(const PlayerSlot& slot, const feather::FePoint& point) {
    if (!isPlainName(slot.birdType))
        MatchLog::warn("The bird type \"" + slot.birdType +
                       "\" is no folder name under assets/birds/; using \"" + Reg::birdTypes.front() +
                       "\" instead");
    const std::string birdType = birdTypeOf(slot);
    const BirdStats data = parseBirdData("assets/birds/" + birdType + "/data.json");
    const uint32_t colour = slot.teamColour.value_or(0);
    const Team team = teamOf(slot);
    const BirdGraphics graphics = playerGraphics(birdType, team, slot.assetID);

    auto bird = Player::create(point.x, point.y, team, colour, std::optional<Controller>(slot.controller),
                               graphics, this, data);
    bird->gamePadID = slot.gamepadID;
    players->add(bird);
    if (colour == Reg::yellow)
        teamYellow->add(bird);
    else
        teamPink->add(bird);
    prepareForBird(*bird, colour, false);
    add(starEffects.launch(point.x, point.y, colour));
    return bird;
}

BirdStats PlayState::parseBirdData(const std::string& path) {
    const std::optional<std::string> text = platform::Assets::getText(path);
    if (!text) {
        MatchLog::warn("Cannot read the bird description \"" + path + "\"; using the default bird");
        return DEFAULT_BIRD;
    }
    const nlohmann::ordered_json data = platform::JsonReader::parse(*text);
    if (data.is_discarded() || !data.is_object()) {
        MatchLog::warn("The bird description \"" + path + "\" is no JSON object; using the default bird");
        return DEFAULT_BIRD;
    }
    return BirdStats::fromJson(data, "\"" + path + "\"");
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
