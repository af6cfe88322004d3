#include "game/screens/CampaignLevelSelectState.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/FeG.h"
#include "engine/core/FeSave.h"
#include "engine/graphics/FeSpriteUtil.h"
#include "engine/input/FeInputStatus.h"
#include "engine/input/gamepad/FeGamepadInputID.h"
#include "engine/math/FePoint.h"
#include "engine/objects/FeCamera.h"
#include "engine/objects/FeSprite.h"
#include "engine/sound/FeSound.h"
#include "engine/sound/SoundFrontEnd.h"
#include "engine/text/FeText.h"
#include "engine/tweens/FeTimer.h"
#include "engine/tweens/NumTween.h"
#include "game/core/KeyMap.h"
#include "game/match/ExtendedSprite.h"
#include "game/screens/CampaignVsState.h"
#include "game/screens/MainMenuState.h"
#include "game/screens/TeamSelectState.h"
#include "game/screens/Screen.h"
#include "platform/Assets.h"
#include "platform/FileSystem.h"
#include "platform/JsonReader.h"
#include "game/core/Reg.h"

namespace game {

using feather::FeG;
using feather::FeGamepadInputID;
using Json = nlohmann::ordered_json;

namespace {

int roundHalfUp(double v) {
    return static_cast<int>(std::floor(v + 0.5));
}

Json* savedRecord() {
    auto save = FeG::save;
    return save && save->data ? save->data.get() : nullptr;
}

void flushRecord() {
    if (FeG::save) FeG::save->flush();
}

} // namespace

CampaignLevelSelectState::CampaignLevelSelectState(std::int32_t levelIndex, bool Unlock)
    : unlock(Unlock), nextLevel(Unlock ? levelIndex + 1 : 0),
      selectedLevel(Unlock ? levelIndex + 1 : levelIndex) {}

// ---- The saved record ---------------------------------------------------------------------------

bool CampaignLevelSelectState::lockedIn(const Json& record, std::int32_t index) {
    if (!record.is_array() || index < 0 || static_cast<std::size_t>(index) >= record.size()) return false;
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
    Json* record = savedRecord();
    if (!record) return;
    (*record)[LOCKED_KEY] = freshLocks(numRegularLevels);
    flushRecord();
}

void CampaignLevelSelectState::unlockLevel(std::int32_t index) {
    if (index < 0 || index >= boxCount()) return;
    setLocked(boxes[static_cast<std::size_t>(index)], false);
    Json* record = savedRecord();
    if (!record) return;
    unlockIn((*record)[LOCKED_KEY], index);
    flushRecord();
}

bool CampaignLevelSelectState::isLocked(std::int32_t index) const {
    return index >= 0 && index < boxCount() && boxes[static_cast<std::size_t>(index)].locked;
}

// ---- Listing --------------------------------------------------------------------------------------

std::vector<std::string> CampaignLevelSelectState::listOpponents(const std::string& folder) {
    std::vector<std::string> paths;
    // Already in byte order of the names.
    const auto names = platform::FileSystem::listDirectory(folder);
    if (!names) return paths;
    for (const auto& name : *names)
        paths.push_back(std::string(LEVELS_PATH) + name + "/");
    return paths;
}

std::vector<std::string> CampaignLevelSelectState::listOpponents() {
    if (platform::FileSystem::isDirectory(LEVELS_PATH)) return listOpponents(LEVELS_PATH);
    return listOpponents(platform::FileSystem::executableDirectory() + LEVELS_PATH);
}

std::string CampaignLevelSelectState::opponentName(const std::string& folder) {
    const auto text = platform::Assets::getText(folder + "data.json");
    if (!text) return {};
    const Json data = platform::JsonReader::parse(*text);
    if (!data.is_object() || !data.contains("name")) return {};
    const Json& name = data["name"];
    return name.is_string() ? name.get<std::string>() : name.dump();
}

// ---- The boxes --------------------------------------------------------------------------------------

CampaignLevelSelectState::Box CampaignLevelSelectState::makeBox(double anchorX, double anchorY,
                                                                const std::string& folder) {
    const int w = PORTRAIT_SIZE, h = PORTRAIT_SIZE, t = LINE_THICKNESS;
    Box box;
    box.left = anchorX - w / 2.0;
    const double top = anchorY - h / 2.0;
    box.square = std::make_shared<ExtendedSprite>(box.left, top, Reg::red);
    box.square->makeGraphic(w + 2 * t, h + 2 * t, Reg::blue, true);
    box.black = std::make_shared<feather::FeSprite>(box.left + t, top + t);
    box.black->makeGraphic(w, h, Reg::solidBlack);
    box.image = std::make_shared<feather::FeSprite>(box.left + t, top + t);
    box.image->set_visible(false);
    // Portraits are generated assets listed under their path; an entry without one keeps its box black.
    const std::string portrait = folder + "portrait.png";
    if (platform::Assets::exists(portrait)) {
        box.image->loadGraphic(portrait);
        box.image->set_x(box.image->x + w / 2.0 - box.image->width / 2);
        box.image->set_y(box.image->y + h / 2.0 - box.image->height / 2);
        box.image->set_visible(true);
    }
    box.lockSprite = std::make_shared<ExtendedSprite>(box.left, top, Reg::red);
    box.lockSprite->loadGraphic(std::string(LOCK_PICTURE), true, PORTRAIT_SIZE, PORTRAIT_SIZE, true);
    box.lockSprite->set_x(box.square->x + box.square->width / 2 - box.lockSprite->width / 2);
    box.lockSprite->set_y(box.square->y + box.square->height / 2 - box.lockSprite->height / 2);
    box.lockSprite->set_visible(false);
    add(box.square);
    add(box.black);
    add(box.image);
    add(box.lockSprite);
    setSelected(box, false);
    return box;
}

void CampaignLevelSelectState::setLocked(Box& box, bool locked) {
    box.locked = locked;
    if (box.lockSprite) box.lockSprite->set_visible(locked);
}

void CampaignLevelSelectState::setSelected(Box& box, bool selected) {
    box.selected = selected;
    const double scale = selected ? 1.0 : 0.7;
    for (feather::FeSprite* sprite : {static_cast<feather::FeSprite*>(box.square.get()), box.black.get(),
                                      box.image.get(), static_cast<feather::FeSprite*>(box.lockSprite.get())})
        if (sprite && sprite->scale) sprite->scale->set(scale, scale);
    if (box.square) feather::FeSpriteUtil::fill(*box.square, selected ? Reg::darkBlue : Reg::blue);
}

void CampaignLevelSelectState::unlockFail(Box& box) {
    if (box.square) box.square->flash();
    if (FeG::sound) FeG::sound->play(std::string("buzzer2"));
}

// ---- The screen -------------------------------------------------------------------------------------

void CampaignLevelSelectState::create() {
    nameText = std::make_shared<feather::FeText>(0, 0, FeG::width, std::string());
    nameText->setFormat(std::string(HEADING_FONT), roundHalfUp(FeG::height / 20.0), Reg::blue,
                        std::string("center"));
    nameText->scrollFactor->set(0, 0);
    add(nameText);

    feather::FeState::create();
    Screen::setUpCamera(Reg::black);
    if (FeG::sound) {
        FeG::sound->play(std::string("pop"));
        auto music = FeG::sound->music;
        if (music) {
            if (!music->get_playing()) music->play();
            if (music->fadeTween) music->fadeTween->cancel();
            music->fadeIn(3.0, music->amplitude, 1);
        }
    }
    headingText = std::make_shared<feather::FeText>(0, FeG::height * 0.1, FeG::width, std::string(HEADING));
    headingText->setFormat(std::string(HEADING_FONT), roundHalfUp(FeG::height / 10.0), Reg::blue,
                           std::string("center"));
    headingText->scrollFactor->set(0, 0);
    add(headingText);

    loadLevels();
    for (auto& box : boxes)
        setSelected(box, false);
    if (selectedLevel >= 0 && selectedLevel < boxCount())
        setSelected(boxes[static_cast<std::size_t>(selectedLevel)], true);
    changePosition(Move::NONE);

    std::weak_ptr<CampaignLevelSelectState> weak =
        std::static_pointer_cast<CampaignLevelSelectState>(shared_from_this());
    std::make_shared<feather::FeTimer>()->start(Reg::inputDelay,
                                                [weak](const std::shared_ptr<feather::FeTimer>&) {
                                                    if (auto self = weak.lock()) self->haltInput = false;
                                                });
    focusCamera();
}

void CampaignLevelSelectState::loadLevels() {
    const double W = FeG::width, H = FeG::height;
    maxCol = MAX_COL;
    levelsPath = LEVELS_PATH;
    levels = listOpponents();
    numRegularLevels = static_cast<std::int32_t>(levels.size());

    Json* record = savedRecord();
    if (record && !record->contains(LOCKED_KEY)) generateSaveData();
    const Json locks = record && record->contains(LOCKED_KEY) ? (*record)[LOCKED_KEY] : Json();

    boxes.clear();
    for (std::int32_t i = 0; i < numRegularLevels; ++i) {
        boxes.push_back(makeBox(i * 0.3 * H + W / 6 * 2, 0.5 * H, levels[static_cast<std::size_t>(i)]));
        if (lockedIn(locks, i)) setLocked(boxes.back(), true);
    }
    // A win over the last of fewer than eight opponents asks for the one after it: stay on the last.
    if (selectedLevel >= numRegularLevels) selectedLevel = numRegularLevels - 1;
    if (selectedLevel < 0) selectedLevel = 0;

    if (unlock) unlockLevel(nextLevel);
    nameText->set_y(0.5 * H + 0.3 * H + 20);
    updateNameText();
}

void CampaignLevelSelectState::changePosition(Move direction) {
    const std::int32_t count = boxCount();
    if (count > 0) {
        std::int32_t row = selectedLevel / maxCol, column = selectedLevel % maxCol;
        if (direction == Move::LEFT) --column;
        if (direction == Move::RIGHT) ++column;
        if (direction == Move::UP) --row;
        if (direction == Move::DOWN) ++row;
        const std::int32_t rows = (count + maxCol - 1) / maxCol;
        const std::int32_t index = column + row * maxCol;
        const bool refused = index >= count || row < 0 || row > rows - 1 || column < 0 || column > maxCol - 1;
        if (!refused) {
            if (selectedLevel >= 0 && selectedLevel < count)
                setSelected(boxes[static_cast<std::size_t>(selectedLevel)], false);
            selectedLevel = index;
            setSelected(boxes[static_cast<std::size_t>(selectedLevel)], true);
            if (FeG::sound) FeG::sound->play(std::string("hat1"));
        }
    }
    updateNameText();
    focusCamera();
}

void CampaignLevelSelectState::updateNameText() {
    if (!nameText) return;
    if (selectedLevel < 0 || selectedLevel >= boxCount() || isLocked(selectedLevel)) {
        nameText->set_text(std::string());
        return;
    }
    nameText->set_text(opponentName(levels[static_cast<std::size_t>(selectedLevel)]));
}

void CampaignLevelSelectState::focusCamera() {
    if (!FeG::camera || selectedLevel < 0 || selectedLevel >= boxCount()) return;
    const double x = boxCentreX(selectedLevel), y = 0.5 * FeG::height;
    FeG::camera->scroll->set(x - FeG::camera->width / 2, y - FeG::camera->height / 2);
}

double CampaignLevelSelectState::boxCentreX(std::int32_t index) const {
    const Box& box = boxes[static_cast<std::size_t>(index)];
    return box.left + (PORTRAIT_SIZE + 2.0 * LINE_THICKNESS) / 2;
}

void CampaignLevelSelectState::selectLevel() {
    if (haltInput || selectedLevel < 0 || selectedLevel >= boxCount()) return;
    Box& box = boxes[static_cast<std::size_t>(selectedLevel)];
    if (box.locked) {
        unlockFail(box);
        return;
    }
    if (FeG::sound) FeG::sound->play(std::string("pop"));
    FeG::switchState(
        std::make_shared<CampaignVsState>(levels[static_cast<std::size_t>(selectedLevel)], selectedLevel));
}

void CampaignLevelSelectState::goBack() {
    if (haltInput) return;
    FeG::switchState(std::make_shared<CampaignTeamSelectState>());
}

void CampaignLevelSelectState::readInput() {
    // The keyboard first, then every pad, each acting on the one selection.
    const KeyMap& keys = Reg::keyboardInput;
    if (keys.justPressed(Action::LEFT)) changePosition(Move::LEFT);
    else if (keys.justPressed(Action::RIGHT)) changePosition(Move::RIGHT);
    if (keys.justPressed(Action::UP)) changePosition(Move::UP);
    else if (keys.justPressed(Action::DOWN)) changePosition(Move::DOWN);
    if (keys.any({Action::ACTION1, Action::START}, feather::FeInputStatus::JUST_PRESSED)) selectLevel();
    if (keys.any({Action::ACTION2, Action::ACTION2B, Action::ACTION2C, Action::ESCAPE}, feather::FeInputStatus::JUST_PRESSED)) goBack();

    static const std::vector<int> up{FeGamepadInputID::LEFT_STICK_DIGITAL_UP, FeGamepadInputID::DPAD_UP};
    static const std::vector<int> down{FeGamepadInputID::LEFT_STICK_DIGITAL_DOWN,
                                       FeGamepadInputID::DPAD_DOWN};
    static const std::vector<int> left{FeGamepadInputID::LEFT_STICK_DIGITAL_LEFT,
                                       FeGamepadInputID::DPAD_LEFT};
    static const std::vector<int> right{FeGamepadInputID::LEFT_STICK_DIGITAL_RIGHT,
                                        FeGamepadInputID::DPAD_RIGHT};
    static const std::vector<int> choose{FeGamepadInputID::A, FeGamepadInputID::START};
    static const std::vector<int> back{FeGamepadInputID::BACK, FeGamepadInputID::B};
    if (Screen::padJustPressed(up))
        changePosition(Move::UP);
    else if (Screen::padJustPressed(down))
        changePosition(Move::DOWN);
    if (Screen::padJustPressed(left))
        changePosition(Move::LEFT);
    else if (Screen::padJustPressed(right))
        changePosition(Move::RIGHT);
    if (Screen::padJustPressed(choose)) selectLevel();
    if (Screen::padJustPressed(back)) goBack();
}

void CampaignLevelSelectState::update(double elapsed) {
    readInput();
    feather::FeState::update(elapsed);
}

void CampaignLevelSelectState::destroy() {
    feather::FeState::destroy();
    boxes.clear();
    nameText = nullptr;
    headingText = nullptr;
}

} // namespace game
