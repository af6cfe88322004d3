/*
 * Runs the screens on which players pick a side before a versus, career or training match. create
 * builds one TeamSelector row per player slot; in each frame the screen then rebinds devices,
 * recounts the sides and renews the prompt. Rows call back into the screen: a change of side makes
 * it renumber the birds, and start or back presses reach finish or back. Device, side, colour and
 * picture number stay in the rows until updatePlayerData copies them to Reg::playersData, so that
 * must run before the next screen opens. The career and training screens adjust the rows after the
 * base create has built them.
 */
#include "game/screens/TeamSelectState.h"

#include <cmath>
#include <string>

#include "engine/core/base/FeG.h"
#include "engine/input/FeInputStatus.h"
#include "engine/input/FeKey.h"
#include "engine/input/FeKeyboard.h"
#include "engine/input/gamepad/FeGamepadManager.h"
#include "engine/math/FePoint.h"
#include "engine/objects/FeCamera.h"
#include "engine/objects/FeSprite.h"
#include "engine/sound/SoundFrontEnd.h"
#include "engine/text/FeText.h"
#include "engine/tweens/FeTimer.h"
#include "game/core/Reg.h"
#include "game/match/ExtendedSprite.h"
#include "game/screens/CampaignLevelSelectState.h"
#include "game/screens/LevelSelectState.h"
#include "game/screens/MainMenuState.h"
#include "game/screens/Screen.h"
#include "game/screens/TeamSelector.h"

namespace game {

using feather::FeG;

namespace {

constexpr const char* HEADING_FONT = "assets/fonts/Geomanist-Ultra.otf";
constexpr const char* PROMPT_FONT = "assets/fonts/Geomanist-Black.otf";

// Halves round up, so 40.5 becomes 41.
int roundedSize(double v) {
    return static_cast<int>(std::floor(v + 0.5));
}

// Without a keyboard object no key counts as pressed.
bool keysJustPressed(const std::vector<int>& codes) {
    return FeG::keys && FeG::keys->checkKeyArrayState(codes, feather::FeInputStatus::JUST_PRESSED);
}

bool padConnected(std::int32_t number) {
    return FeG::gamepads && FeG::gamepads->getByID(number) != nullptr;
}

} // namespace

// The number of rows is fixed here, from the slots that exist when the screen is constructed.
TeamSelectState::TeamSelectState()
    : teamSelectors(std::make_shared<feather::FeTypedGroup<TeamSelector>>()),
      numPlayers(static_cast<std::int32_t>(Reg::playersData.size())) {}

// Returns null for an index outside the group, and a member of the group may itself be null, so
// callers test the result.
std::shared_ptr<TeamSelector> TeamSelectState::row(std::int32_t i) const {
    if (!teamSelectors || i < 0 || i >= teamSelectors->length) return nullptr;
    return (*teamSelectors->members)[static_cast<std::size_t>(i)];
}

void TeamSelectState::create() {
    feather::FeState::create();
    Screen::setUpCamera(Reg::black);
    if (FeG::sound) FeG::sound->play(OPEN_SOUND);

    headingText = std::make_shared<feather::FeText>(0, FeG::height * 0.1, FeG::width, std::string(HEADING));
    headingText->setFormat(std::string(HEADING_FONT), roundedSize(FeG::height / 10.0), Reg::blue,
                           std::string("center"));
    add(headingText);

    // With a height of 1080 the rows start at 378 and are 81 apart; row 2 gets y = 378 + 162 -
    // 20.25 = 519.75, the quarter row lifting it above its line.
    rowStart = 0.35 * FeG::height;
    rowHeight = 0.075 * FeG::height;
    for (std::int32_t i = 0; i < numPlayers; ++i) {
        // A row places itself from its slot as it is built, and may already ask the screen to renumber
        // the rows built before it.
        auto selector = std::make_shared<TeamSelector>(0.5 * FeG::width,
                                                       rowStart + i * rowHeight - 0.25 * rowHeight, i, this);
        teamSelectors->add(selector);
    }
    add(teamSelectors);

    // The dividers fall halfway between the columns, which are centred on 0.4, 0.5 and 0.6 of the
    // width. Subtracting 4 centres the 8 pixel bar on its share, and the height is kept at 1 or
    // more for the case of no players.
    const int dividerHeight = roundedSize(rowHeight * numPlayers);
    for (const double share : {0.45, 0.55}) {
        auto divider = std::make_shared<feather::FeSprite>(share * FeG::width - 4, rowStart);
        divider->makeGraphic(8, dividerHeight > 0 ? dividerHeight : 1, Reg::darkBlue);
        add(divider);
    }

    lowerText = std::make_shared<feather::FeText>(10, FeG::height * 0.85, FeG::width, std::string(), 100);
    setPrompt("", Reg::blue);
    add(lowerText);

    startInputDelay();
    if (numPlayers > 8 && FeG::camera) FeG::camera->set_zoom(0.6);
}

// The timer callback holds the screen weakly, so it does nothing if the screen has gone before the
// delay ends. shared_from_this requires that the screen is already owned by a shared_ptr when
// create runs.
void TeamSelectState::startInputDelay() {
    std::weak_ptr<TeamSelectState> weak = std::static_pointer_cast<TeamSelectState>(shared_from_this());
    std::make_shared<feather::FeTimer>()->start(
        Reg::inputDelay,
        [weak](const std::shared_ptr<feather::FeTimer>&) {
            if (auto self = weak.lock()) self->haltInput = false;
        },
        1);
}

// The text is remembered and compared by address, not by its characters. Pass literals or the
// class constants, which live as long as the program; a temporary buffer would leave _promptText
// dangling.
void TeamSelectState::setPrompt(const char* text, std::uint32_t colour) {
    if (!lowerText) return;
    // Rendering text costs a new picture: only a change of words or colour is drawn again.
    if (_promptText == text && _promptColour == colour) return;
    _promptText = text;
    _promptColour = colour;
    lowerText->set_text(text);
    lowerText->setFormat(std::string(PROMPT_FONT), roundedSize(FeG::height / 20.0), colour,
                         std::string("center"));
}

void TeamSelectState::update(double elapsed) {
    // The base update comes first so that side changes made by the rows in this frame are already
    // in place when devices and counts are worked out below.
    feather::FeState::update(elapsed);
    assignDevices();
    updateTeamCount();
    updateTeamRequirements();

    // T starts the match even if only one side has players, by forcing finish; with nobody on
    // either side it does nothing.
    static const std::vector<int> oneTeamStart{feather::FeKey::T};
    if ((numPink > 0 || numYellow > 0) && keysJustPressed(oneTeamStart)) {
        updatePlayerData();
        finish(true);
    }
    static const std::vector<int> botKeys[] = {
        {feather::FeKey::ONE}, {feather::FeKey::TWO}, {feather::FeKey::THREE}, {feather::FeKey::FOUR}};
    // Keys 1 to 4 stand for rows 4 to 7, so key 1 steps row 4. A number without a row is ignored
    // by toggleBot.
    for (int k = 0; k < 4; ++k)
        if (keysJustPressed(botKeys[k])) toggleBot(4 + k);
    // The screen listens to the keyboard itself, so leaving by key also works when every row is
    // bound to a pad.
    if (Reg::keyboardInput.any({Action::ACTION2, Action::ACTION2B, Action::ACTION2C, Action::ESCAPE},
                               feather::FeInputStatus::JUST_PRESSED))
        back();
}

// Runs every frame, so plugging or pulling a pad rebinds the rows at once. With four rows and pads
// 0 and 2 connected, rows 0 and 2 take their pads, row 1 takes the keyboard, and row 3 is dimmed.
void TeamSelectState::assignDevices() {
    int keyboardAllowance = 1;
    for (std::int32_t i = 0; teamSelectors && i < teamSelectors->length; ++i) {
        auto selector = row(i);
        // Computer rows have no device; without this skip they would take the keyboard or be
        // thrown off their side.
        if (!selector || selector->controller == Controller::AI) continue;
        if (padConnected(selector->gamepadID)) {
            selector->controller = Controller::GAMEPAD;
            selector->updateGraphic();
            selector->set_alpha(1);
        } else if (keyboardAllowance > 0) {
            selector->controller = Controller::KEYBOARD;
            selector->input = &Reg::keyboardInput;
            selector->updateGraphic();
            selector->set_alpha(1);
            --keyboardAllowance;
        } else {
            selector->controller = Controller::GAMEPAD;
            selector->updateGraphic();
            selector->set_alpha(0.1);
            // Only a row that is on a side is moved, since assignToTeam repeats its whole change
            // of position even when the row is already in the middle.
            if (selector->enabled) selector->assignToTeam(Team::NONE);
        }
    }
}

// Rows call this whenever their side changes, so the counts are also fresh for a start press
// handled later in the same frame. The number is taken before the count goes up, which makes the
// first bird 0, and it stops at 3.
void TeamSelectState::calculateAssetIDs() {
    numYellow = 0;
    numPink = 0;
    for (std::int32_t i = 0; teamSelectors && i < teamSelectors->length; ++i) {
        auto selector = row(i);
        if (!selector) continue;
        if (selector->enabled) {
            if (selector->teamName == Team::YELLOW) {
                selector->updateAssetID(std::min(numYellow, 3));
                ++numYellow;
            } else {
                selector->updateAssetID(std::min(numPink, 3));
                ++numPink;
            }
        }
        selector->updateGraphic();
    }
}

// Counts without renumbering or redrawing. An enabled row that is not yellow counts as pink, which
// relies on rows being enabled only while they are on a side.
void TeamSelectState::updateTeamCount() {
    numYellow = 0;
    numPink = 0;
    for (std::int32_t i = 0; teamSelectors && i < teamSelectors->length; ++i) {
        auto selector = row(i);
        if (!selector || !selector->enabled) continue;
        if (selector->teamName == Team::YELLOW)
            ++numYellow;
        else
            ++numPink;
    }
}

// A row's gamepadID doubles as its index into Reg::playersData. The slot's enabled flag is not
// copied here because the rows write it themselves as they join or leave.
void TeamSelectState::updatePlayerData() {
    for (std::int32_t i = 0; teamSelectors && i < teamSelectors->length; ++i) {
        auto selector = row(i);
        if (!selector || selector->gamepadID < 0 ||
            static_cast<std::size_t>(selector->gamepadID) >= Reg::playersData.size())
            continue;
        PlayerSlot& slot = Reg::playersData[static_cast<std::size_t>(selector->gamepadID)];
        slot.controller = selector->controller;
        slot.teamColour = selector->teamColour;
        slot.teamName = selector->teamName;
        slot.assetID = selector->assetID;
    }
}

void TeamSelectState::finish(bool force) {
    if (haltInput) return;
    // Rows call finish without force, so a start press is ignored until both sides have a player.
    if ((numPink == 0 || numYellow == 0) && !force) return;
    updatePlayerData();
    FeG::switchState(std::make_shared<LevelSelectState>(0));
}

// The reset comes after the copy, so it has the last word on what the slots hold.
void TeamSelectState::back() {
    if (haltInput) return;
    updatePlayerData();
    Reg::resetPlayers();
    FeG::switchState(std::make_shared<MainMenuState>());
}

// The new side lasts only for a computer row or one that has a device: assignDevices takes any
// other row off its side again in the next frame.
void TeamSelectState::toggleBot(std::int32_t gamepadID) {
    for (std::int32_t i = 0; teamSelectors && i < teamSelectors->length; ++i) {
        auto selector = row(i);
        if (!selector || selector->gamepadID != gamepadID) continue;
        selector->assignToTeam(selector->teamName == Team::NONE     ? Team::YELLOW
                               : selector->teamName == Team::YELLOW ? Team::PINK
                                                                    : Team::NONE);
        return;
    }
}

void TeamSelectState::updateTeamRequirements() {
    if (numPink < 1 || numYellow < 1)
        setPrompt(NEEDS_BOTH_TEAMS, Reg::yellow);
    else
        setPrompt(READY, Reg::blue);
}

// Builds a plain picture, not a row: it reads no input and is not counted in numPink.
std::shared_ptr<ExtendedSprite> TeamSelectState::makeBot(double y) {
    auto bot = std::make_shared<ExtendedSprite>(0.575 * FeG::width, y);
    bot->loadGraphic(std::string(CampaignTeamSelectState::AI_PICTURE));
    if (bot->scale) bot->scale->set(Reg::assetScale, Reg::assetScale);
    return bot;
}

// ---- career ----

void CampaignTeamSelectState::create() {
    // The base create must run first, because it makes the rows, the heading and the row measures
    // used below.
    TeamSelectState::create();
    for (std::int32_t i = 0; teamSelectors && i < teamSelectors->length; ++i) {
        auto selector = row(i);
        if (!selector) continue;
        // Rows 0 and 1 stay for the two people, who may not step to the right; the rest are taken
        // out of play, and their places go to the two bot pictures.
        if (selector->gamepadID > 1)
            selector->kill();
        else
            selector->lockRightSide();
    }
    bot1 = makeBot(rowStart + 2 * rowHeight - 0.25 * rowHeight);
    add(bot1);
    bot2 = makeBot(rowStart + 3 * rowHeight - 0.25 * rowHeight);
    // makeBot has loaded the active picture, and these flags record that. The first update with
    // fewer than two yellow players then sees a difference and loads the disabled one.
    _bot2Active = true;
    _bot2Shown = true;
    add(bot2);
    if (headingText) headingText->set_text(HEADING);
}

void CampaignTeamSelectState::finish(bool force) {
    if (haltInput) return;
    // Only the yellow side is checked, as the opponents here are never rows on the pink side that
    // a player could fill.
    if (numYellow < 1 && !force) return;
    updatePlayerData();
    FeG::switchState(std::make_shared<CampaignLevelSelectState>(0, false));
}

void CampaignTeamSelectState::back() {
    if (haltInput) return;
    updatePlayerData();
    Reg::resetPlayers();
    FeG::switchState(std::make_shared<MainMenuState>(MainMenuState::GameType::Campaign));
}

void CampaignTeamSelectState::updateTeamRequirements() {
    if (bot2) {
        // The second opponent takes part only once two players are on yellow.
        const bool active = numYellow >= 2;
        // The picture is loaded only when the count crosses over, not every frame.
        if (!_bot2Shown || active != _bot2Active) {
            bot2->loadGraphic(std::string(active ? AI_PICTURE : AI_DISABLED_PICTURE));
            _bot2Active = active;
            _bot2Shown = true;
        }
        // Set after any reload, because centring the disabled picture in the middle column needs
        // the width of the picture now shown.
        bot2->set_x(active ? 0.575 * FeG::width : 0.5 * FeG::width - bot2->width / 2);
    }
    if (numYellow > 0)
        setPrompt(keyboardOnly() ? READY_KEYBOARD : READY_PAD, Reg::blue);
    else
        setPrompt(JOIN_YELLOW, Reg::yellow);
}

// Decides only the wording of the ready prompt, enter or start.
bool CampaignTeamSelectState::keyboardOnly() const {
    for (std::int32_t i = 0; teamSelectors && i < teamSelectors->length; ++i) {
        auto selector = row(i);
        if (selector && padConnected(selector->gamepadID)) return false;
    }
    return true;
}

// ---- training ----

void TrainingTeamSelectState::create() {
    TeamSelectState::create();
    for (std::int32_t i = 0; teamSelectors && i < teamSelectors->length; ++i) {
        auto selector = row(i);
        // With Reg::numBots at 2, rows 2 and up become computer birds, leaving rows 0 and 1 to
        // people.
        if (!selector || selector->gamepadID < 4 - Reg::numBots) continue;
        // Set before the next update, so that assignDevices already passes over the row and leaves
        // it on pink.
        selector->controller = Controller::AI;
        selector->updateGraphic();
        selector->assignToTeam(Team::PINK);
    }
}

void TrainingTeamSelectState::finish(bool force) {
    if (haltInput) return;
    if ((numPink == 0 || numYellow == 0) && !force) return;
    updatePlayerData();
    FeG::switchState(std::make_shared<TrainingLevelSelectState>(0));
}

void TrainingTeamSelectState::back() {
    if (haltInput) return;
    updatePlayerData();
    Reg::resetPlayers();
    FeG::switchState(std::make_shared<MainMenuState>(MainMenuState::GameType::Training));
}

} // namespace game
