#include "game/screens/CampaignLevelSelectState.h"

#include <cmath>
#include <set>

#include "engine/core/base/FeG.h"
#include "engine/core/base/FeSave.h"
#include "engine/core/base/FeStatics.h"
#include "engine/math/FePoint.h"
#include "engine/objects/FeCamera.h"
#include "engine/sound/SoundFrontEnd.h"
#include "engine/text/FeText.h"
#include "game/core/Reg.h"
#include "game/screens/CampaignVsState.h"
#include "game/screens/LevelPreview.h"
#include "game/screens/TeamSelectState.h"
#include "platform/files/Assets.h"
#include "platform/files/FileSystem.h"
#include "platform/files/JsonReader.h"
#include "platform/process/Trace.h"
#include "platform/text/Utf8.h"

namespace game {

std::string CampaignLevelSelectState::opponentsFolder = LEVELS_PATH;
const feather::FeStatics::Entry opponentsFolderReset{feather::FeStatics::Stage::Values, [] {
                                                         CampaignLevelSelectState::opponentsFolder =
                                                             CampaignLevelSelectState::LEVELS_PATH;
                                                     }};

using feather::FeG;
using Json = nlohmann::ordered_json;

namespace {

Json* careerRecord() {
    auto save = FeG::save;
    return save && save->data ? save->data.get() : nullptr;
}

void flushCareerRecord() {
    if (FeG::save) FeG::save->flush();
}

// The cuts said in this run, each as its line and the text it shows: a name is read again on every move of
// the selection, by the intro and by the selection a won match leads back to, and a story line on every
// telling of its story, and each cut is said once.
std::set<std::string>& careerCutsSaid() {
    static std::set<std::string> said;
    return said;
}

// The description whose name was read last, and the name it gave: the selection reads the name on opening
// twice and again on every move, and the intro once more, and a description of a long name takes a
// millisecond or more to parse, which the very same text need not take twice.
struct NameRead {
    std::string id;
    std::string text;
    std::string name;
};
std::optional<NameRead>& lastNameRead() {
    static std::optional<NameRead> read;
    return read;
}

} // namespace

const feather::FeStatics::Entry careerCutsSaidReset{feather::FeStatics::Stage::Values, [] {
                                                        careerCutsSaid().clear();
                                                        lastNameRead().reset();
                                                    }};

CampaignLevelSelectState::CampaignLevelSelectState(std::int32_t levelIndex, bool Unlock)
    : LevelSelectState(Unlock ? levelIndex + 1 : levelIndex), unlock(Unlock),
      nextLevel(Unlock ? levelIndex + 1 : 0) {}

// ---- The saved record ---------------------------------------------------------------------------

bool CampaignLevelSelectState::lockedIn(const Json& record, std::int32_t index) {
    if (!record.is_array() || index <= 0 || static_cast<std::size_t>(index) >= record.size()) return false;
    const Json& flag = record[static_cast<std::size_t>(index)];
    return flag.is_boolean() && flag.get<bool>();
}

void CampaignLevelSelectState::unlockIn(Json& record, std::int32_t index) {
    if (index < 0) return;
    if (!record.is_array()) record = Json::array();
    const auto at = static_cast<std::size_t>(index);
    while (record.size() <= at)
        record.push_back(false);
    record[at] = false;
}

Json CampaignLevelSelectState::freshLocks(std::int32_t opponentCount) {
    Json locks = Json::array();
    for (std::int32_t i = 0; i < opponentCount; ++i)
        locks.push_back(true);
    if (locks.empty()) locks.push_back(false);
    locks[0] = false;
    return locks;
}

void CampaignLevelSelectState::generateSaveData() {
    Json* record = careerRecord();
    if (!record) return;
    (*record)[LOCKED_KEY] = freshLocks(numRegularLevels);
    flushCareerRecord();
}

void CampaignLevelSelectState::unlockLevel(std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= boxes.size()) return;
    boxes[static_cast<std::size_t>(index)]->unlock();
    Json* record = careerRecord();
    if (!record) return;
    unlockIn((*record)[LOCKED_KEY], index);
    flushCareerRecord();
}

bool CampaignLevelSelectState::isLocked(std::int32_t index) const {
    return index >= 0 && static_cast<std::size_t>(index) < boxes.size() &&
           boxes[static_cast<std::size_t>(index)]->locked;
}

// ---- Listing --------------------------------------------------------------------------------------

std::vector<std::string> CampaignLevelSelectState::listOpponents(const std::string& folder) {
    std::vector<std::string> paths;
    // Already in byte order of the names; a folder that cannot be read lists no opponent.
    if (const auto names = platform::FileSystem::listDirectory(onDisk(folder)))
        for (const auto& name : *names)
            paths.push_back(folder + name + "/");
    return paths;
}

std::string CampaignLevelSelectState::opponentName(const std::string& folder) {
    const std::string id = folder + "data.json";
    auto text = platform::Assets::getText(id);
    if (!text) return {};
    std::optional<NameRead>& last = lastNameRead();
    if (last && last->id == id && last->text == *text) return last->name;
    const Json data = platform::JsonReader::parse(*text);
    std::string shown;
    if (data.is_object() && data.contains("name")) {
        const Json& name = data["name"];
        shown =
            shownCareerText(name.is_string() ? name.get<std::string>() : name.dump(), "An opponent's name");
    }
    last = NameRead{id, std::move(*text), shown};
    return shown;
}

std::string CampaignLevelSelectState::shownCareerText(std::string text, const std::string& what) {
    const std::size_t bytes = platform::utf8PrefixBytes(text, MAX_CAREER_TEXT_CHARACTERS);
    if (bytes >= text.size()) return text;
    std::size_t characters = 0;
    platform::forEachUtf8(text, [&characters](char32_t) { ++characters; });
    const std::string line = what + " of " + std::to_string(characters) +
                             " characters is shown as its first " +
                             std::to_string(MAX_CAREER_TEXT_CHARACTERS);
    text.resize(bytes);
    // Kept by what is shown, at most the bound's characters, never by the whole text read.
    if (careerCutsSaid().insert(line + '\n' + text).second) platform::Trace::trace(line);
    return text;
}

void CampaignLevelSelectState::drawOnScreenOnly(feather::FeText& text) {
    // Stretched to another size, a row at the screen's edge is blended from the row past it as well.
    constexpr double kRowsPastTheEdge = 2;
    text.set_shownRows(static_cast<int>(std::ceil(std::max(0.0, FeG::height - text.y) + kRowsPastTheEdge)));
}

// ---- The screen -------------------------------------------------------------------------------------

void CampaignLevelSelectState::create() {
    nameText = std::make_shared<feather::FeText>(0, 0, FeG::width, std::string());
    nameText->setFormat(std::string(NAME_FONT), static_cast<int>(std::floor(FeG::height / 20.0 + 0.5)),
                        Reg::blue, std::string("center"));
    nameText->scrollFactor->set(0, 0);
    add(nameText);

    LevelSelectState::create();

    headingText->set_text(std::string(HEADING));
    headingText->scrollFactor->set(0, 0);
    focusCamera();
}

void CampaignLevelSelectState::destroy() {
    LevelSelectState::destroy();
    nameText = nullptr;
    _portraitAhead = nullptr;
    _portraitAheadOf.clear();
}

void CampaignLevelSelectState::loadLevels() {
    const double W = FeG::width, H = FeG::height;
    maxCol = MAX_COL;
    levelsPath = opponentsFolder;
    for (auto& path : listOpponents(levelsPath)) {
        levels.push_back(std::move(path));
        ++numRegularLevels;
    }

    Json* record = careerRecord();
    if (record && !record->contains(LOCKED_KEY)) generateSaveData();
    const Json locks = record && record->contains(LOCKED_KEY) ? record->at(LOCKED_KEY) : Json();

    for (std::size_t i = 0; i < levels.size(); ++i) {
        auto box = std::make_shared<LevelPreview>(static_cast<double>(i) * 0.3 * H + W / 6 * 2, 0.5 * H,
                                                  levels[i] + "portrait.png", Reg::blue, PORTRAIT_SIZE,
                                                  PORTRAIT_SIZE);
        box->maxPictureWidth = MAX_PORTRAIT_SIDE;
        box->maxPictureHeight = MAX_PORTRAIT_SIDE;
        addBox(box);
        if (lockedIn(locks, static_cast<std::int32_t>(i))) box->lock();
    }

    if (unlock) unlockLevel(nextLevel);
    nameText->set_y(0.5 * H + 0.3 * H + 20);
    drawOnScreenOnly(*nameText);
    updateNameText();
}

std::pair<std::int32_t, std::int32_t> CampaignLevelSelectState::boxesInView() const {
    const auto count = static_cast<std::int32_t>(boxes.size());
    double left = 0, top = 0, right = 0, bottom = 0;
    const double spacing = 0.3 * FeG::height;
    if (count == 0 || spacing <= 0 || !cameraView(left, top, right, bottom)) return {0, count};
    // A box reaches at most its whole width from its anchor, either way.
    const LevelPreview& box = *boxes.front();
    const double reach = box.pixelWidth + 2.0 * box.lineThickness;
    const double firstAnchor = FeG::width / 6.0 * 2;
    const double first = std::floor((left - reach - firstAnchor) / spacing);
    const double last = std::floor((right + reach - firstAnchor) / spacing);
    if (last < 0 || first >= count) return {0, 0};
    return {static_cast<std::int32_t>(std::max(first, 0.0)),
            static_cast<std::int32_t>(std::min(last + 1, static_cast<double>(count)))};
}

void CampaignLevelSelectState::changePosition(std::optional<Direction> direction) {
    LevelSelectState::changePosition(direction);
    updateNameText();
    focusCamera();
    readPortraitAhead();
}

void CampaignLevelSelectState::readPortraitAhead() {
    // A locked opponent cannot be chosen: the read of the last open one selected is kept for a return.
    if (selectedLevel < 0 || static_cast<std::size_t>(selectedLevel) >= boxes.size() ||
        boxes[static_cast<std::size_t>(selectedLevel)]->locked)
        return;
    const std::string& path = levels[static_cast<std::size_t>(selectedLevel)];
    if (path == _portraitAheadOf) return;
    _portraitAheadOf = path;
    _portraitAhead = CampaignVsState::readPortrait(path);
}

void CampaignLevelSelectState::updateNameText() {
    if (!nameText) return;
    // A win over the last of fewer than eight opponents asks for one past the end until the screen
    // settles on the last.
    if (selectedLevel < 0 || static_cast<std::size_t>(selectedLevel) >= boxes.size() ||
        boxes[static_cast<std::size_t>(selectedLevel)]->locked) {
        nameText->set_text(std::string());
        return;
    }
    nameText->set_text(opponentName(levels[static_cast<std::size_t>(selectedLevel)]));
}

void CampaignLevelSelectState::focusCamera() {
    if (!FeG::camera || selectedLevel < 0 || static_cast<std::size_t>(selectedLevel) >= boxes.size()) return;
    const auto& frame = boxes[static_cast<std::size_t>(selectedLevel)]->square;
    const double x = frame->x + frame->width / 2, y = 0.5 * FeG::height;
    FeG::camera->scroll->set(x - FeG::camera->width / 2, y - FeG::camera->height / 2);
}

void CampaignLevelSelectState::selectLevel() {
    if (haltInput || selectedLevel < 0 || static_cast<std::size_t>(selectedLevel) >= boxes.size()) return;
    auto& box = boxes[static_cast<std::size_t>(selectedLevel)];
    if (box->locked) {
        box->unlockFail();
        return;
    }
    if (FeG::sound) FeG::sound->play(OPEN_SOUND);
    const std::string& path = levels[static_cast<std::size_t>(selectedLevel)];
    auto intro = std::make_shared<CampaignVsState>(path, selectedLevel);
    if (path == _portraitAheadOf) intro->takePortrait(_portraitAhead);
    FeG::switchState(intro);
}

void CampaignLevelSelectState::goBack() {
    if (haltInput) return;
    FeG::switchState(std::make_shared<CampaignTeamSelectState>());
}

} // namespace game
