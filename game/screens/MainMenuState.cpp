/*
 * Builds the title screen and turns its menu choices into screen changes. Creation places the
 * logo, loads the menu and sets the starting highlight. Pictures already cached, or not expected
 * from the previous screen, are dressed at once; the others get hidden sprites that are filled in
 * when the picture arrives. Meanwhile the credits page is read ahead. Callbacks handed to the menu
 * and the loader hold weak references, so they do nothing once the screen is gone.
 */
#include "game/screens/MainMenuState.h"

#include "engine/core/base/FeG.h"
#include "engine/core/loop/FeGame.h"
#include "engine/graphics/BitmapFrontEnd.h"
#include "engine/graphics/FeGraphic.h"
#include "engine/graphics/animation/FeAnimationController.h"
#include "engine/sound/SoundFrontEnd.h"
#include "game/core/Reg.h"
#include "game/match/ExtendedSprite.h"
#include "game/screens/CampaignLevelSelectState.h"
#include "game/screens/CreditsState.h"
#include "game/screens/ImageMenuItem.h"
#include "game/screens/MainMenu.h"
#include "game/screens/NextScreenAssets.h"
#include "game/screens/Screen.h"
#include "game/screens/TeamSelectState.h"
#include "platform/window/Lib.h"

namespace game {

using feather::FeG;

MainMenuState::MainMenuState(GameType Gametype) : gametype(Gametype) {}

std::vector<std::string> MainMenuState::openingPictures() {
    return {LOGO, VERSUS_PICTURE, CAREER_PICTURE};
}

std::vector<std::string> MainMenuState::entryPictures() {
    return {VERSUS_PICTURE, CAREER_PICTURE};
}

// Relies on shared_from_this, so the state must already be held by a shared_ptr; it cannot be
// called from the constructor.
std::weak_ptr<MainMenuState> MainMenuState::weakSelf() {
    return std::static_pointer_cast<MainMenuState>(shared_from_this());
}

void MainMenuState::create() {
    feather::FeState::create();
    Screen::setUpCamera(Reg::black);

    // A null result means the logo need not be waited for, and it is then loaded on the spot.
    // Either way it is added before the menu.
    auto logo = waitFor(LOGO, std::make_shared<feather::FeSprite>(0, 0), 0);
    if (!logo) {
        logo = std::make_shared<feather::FeSprite>(0, 0);
        dressLogo(*logo);
    }
    add(logo);

    // The menu must exist before loadmenu, which returns without doing anything when it is null.
    menu = std::make_shared<MainMenu>(0, FeG::height * 0.63);
    loadmenu();
    // Set after loading, because loading leaves the index alone: Campaign starts on 1, Training on
    // 2, anything else on 0.
    menu->set(gametype == GameType::Campaign ? 1 : gametype == GameType::Training ? 2 : 0);
    add(menu);
    keepOpeningPictures();
    // By now the logo and both menu pictures have had their chance to register in `_waiting`; if
    // none did, no callback is needed.
    if (coming && !_waiting.empty()) {
        auto weak = weakSelf();
        coming->whenLate([weak](const std::string& id) {
            if (auto self = weak.lock()) self->pictureCame(id);
        });
    }

    // The credits' page is a picture of two screens: decoded when the credits open, it held their first
    // frame for several frames' time, on every visit.
    credits = std::make_shared<NextScreenAssets>(std::vector<std::string>{CreditsState::PICTURE},
                                                 std::vector<std::string>{});
    credits->start();
}

void MainMenuState::keepOpeningPictures() {
    // Every screen leads back here, and the logo alone is a 16 MB picture: decoded and uploaded again on
    // each return it freezes the frame the title comes back on. Kept through every state switch instead.
    if (!FeG::bitmap) return;
    // Pictures not in the cache yet are skipped here; pictureCame calls this again when a late one
    // arrives.
    for (const std::string& id : openingPictures())
        if (auto graphic = FeG::bitmap->get(id)) graphic->persist = true;
}

void MainMenuState::dressLogo(feather::FeSprite& logo) const {
    // The scale follows the screen width: at 1280 wide it is 1280 / 1920, about 0.67.
    Screen::centreSheet(logo, LOGO, 1920, 1080, static_cast<double>(FeG::width) / 1920);
    logo.animation->add("wiggle", std::vector<int32_t>{0, 1}, 5, true);
    logo.animation->play("wiggle");
}

// Returns null when the picture is not on its way or is already cached, which tells the caller to
// dress a sprite itself. Otherwise the sprite is hidden and remembered with its centre, since its
// position cannot be worked out before the picture's size is known.
std::shared_ptr<feather::FeSprite> MainMenuState::waitFor(const std::string& assetId,
                                                          std::shared_ptr<feather::FeSprite> sprite,
                                                          double centreX) {
    // Read here it would be decoded on this frame, and a picture slow enough to be still on its way
    // would hold it for seconds.
    if (!coming || !coming->coming(assetId) || (FeG::bitmap && FeG::bitmap->checkCache(assetId)))
        return nullptr;
    sprite->set_visible(false);
    _waiting[assetId] = Waiting{sprite, centreX};
    return sprite;
}

void MainMenuState::pictureCame(const std::string& assetId) {
    auto it = _waiting.find(assetId);
    // An id nobody waits for is ignored, including one that has already been handled.
    if (it == _waiting.end()) return;
    // Copied before the erase, which destroys the map's own record and its hold on the sprite.
    const Waiting waiting = it->second;
    _waiting.erase(it);
    auto& sprite = *waiting.sprite;
    if (assetId == LOGO) {
        dressLogo(sprite);
    } else {
        // Dressing comes first because it adds the "over" and "default" animations that are played
        // below.
        dressMenuPicture(sprite, assetId, waiting.centreX);
        // The menu highlighted it, or not, before it had the animations to show so.
        bool highlighted = false;
        if (menu)
            for (std::size_t i = 0; i < menu->menuItems.size(); ++i) {
                auto item = std::dynamic_pointer_cast<ImageMenuItem>(menu->menuItems[i]);
                if (item && item->image == waiting.sprite)
                    highlighted = static_cast<std::int32_t>(i) == menu->index;
            }
        if (sprite.animation) sprite.animation->play(highlighted ? "over" : "default");
    }
    // Shown only once dressed, so the empty sprite is never seen.
    sprite.set_visible(true);
    keepOpeningPictures();
}

// The silhouettes are given back before the base teardown, because Menu::destroy empties the item
// list this loop walks.
void MainMenuState::destroy() {
    // Its pictures stay for the whole run, and so do their silhouettes, for the title that comes back.
    if (menu)
        for (const auto& entry : menu->menuItems)
            if (auto item = std::dynamic_pointer_cast<ImageMenuItem>(entry))
                if (auto picture = std::dynamic_pointer_cast<ExtendedSprite>(item->image))
                    picture->giveBackSilhouette();
    feather::FeState::destroy();
    menu = nullptr;
    _waiting.clear();
    coming = nullptr;
    if (credits) {
        // Kept for the credits only: after any other change the cache holds what the next screen loads.
        const auto& gameObject = FeG::game;
        if (gameObject && std::dynamic_pointer_cast<CreditsState>(gameObject->_requestedState))
            credits->release();
        else
            credits->drop();
    }
    credits = nullptr;
}

std::shared_ptr<feather::FeSprite> MainMenuState::menuPicture(const char* assetId, double centreX) {
    // The sprite passed in is used only if the picture is awaited; otherwise it is dropped and a
    // fresh one is dressed below.
    if (auto waiting = waitFor(assetId, std::make_shared<ExtendedSprite>(0, 0, ENTRY_SILHOUETTE), centreX))
        return waiting;
    auto picture = std::make_shared<ExtendedSprite>(0, 0, ENTRY_SILHOUETTE);
    dressMenuPicture(*picture, assetId, centreX);
    return picture;
}

void MainMenuState::dressMenuPicture(feather::FeSprite& picture, const std::string& assetId,
                                     double centreX) const {
    picture.loadGraphic(assetId, true, PICTURE_WIDTH, PICTURE_HEIGHT);
    // Needs the width set by loadGraphic. With a 1920 screen and a 433 wide picture, VERSUS is
    // centred on 720 and starts at 503.5.
    picture.set_x(centreX - picture.width / 2);
    picture.set_y(FeG::height * 0.55 - picture.height / 2);
    picture.animation->add("default", std::vector<int32_t>{0}, 5, true);
    picture.animation->add("over", std::vector<int32_t>{2, 3}, 5, true);
}

void MainMenuState::loadmenu() {
    if (!menu) return;
    auto weak = weakSelf();
    // Wraps a member function as a menu action. The weak reference matters because the state owns
    // the menu that stores the action, and a strong one would form a cycle.
    auto act = [weak](void (MainMenuState::*action)()) {
        return [weak, action] {
            if (auto self = weak.lock()) ((*self).*action)();
        };
    };
    // The order fixes the indices MainMenu::move relies on: pictures at 0 and 1, text from 2 on.
    // CREDITS, as row 2, therefore lies at 0.63 + 2 * 0.07 = 0.77 of the screen height.
    menu->loadItems({
        {"VERSUS", act(&MainMenuState::loadRegular), menuPicture(VERSUS_PICTURE, FeG::width * 0.375)},
        {"CAREER", act(&MainMenuState::loadCampaign), menuPicture(CAREER_PICTURE, FeG::width * 0.625)},
        {"CREDITS", act(&MainMenuState::loadCredits)},
        {"QUIT", act(&MainMenuState::quit)},
    });
    if (FeG::sound) FeG::sound->play(OPEN_SOUND);
}

void MainMenuState::loadRegular() {
    FeG::switchState(std::make_shared<TeamSelectState>());
}

void MainMenuState::loadCampaign() {
    FeG::switchState(std::make_shared<CampaignTeamSelectState>());
}

// Swaps the title entries for the bot choices in the same menu object, with no screen change.
void MainMenuState::loadTrainingSubMenu() {
    if (!menu) return;
    auto weak = weakSelf();
    // The bot count is stored before the training screen is created.
    auto bots = [weak](int n) {
        return [weak, n] {
            Reg::numBots = n;
            if (auto self = weak.lock()) self->loadTraining();
        };
    };
    menu->loadItems({
        {"1 BOT", bots(1)},
        {"2 BOTS", bots(2)},
        {"3 BOTS", bots(3)},
        {"BACK",
         [weak] {
             if (auto self = weak.lock()) self->exitTrainingMenu();
         }},
    });
    // The index survives a reload, so the highlight is moved to the first choice explicitly.
    menu->set(0);
    if (FeG::sound) FeG::sound->play(OPEN_SOUND);
}

void MainMenuState::loadTraining() {
    FeG::switchState(std::make_shared<TrainingTeamSelectState>());
}

// Rebuilds the title entries, which also replays the opening sound, and highlights CAREER.
void MainMenuState::exitTrainingMenu() {
    loadmenu();
    if (menu) menu->set(1);
}

void MainMenuState::loadCredits() {
    FeG::switchState(std::make_shared<CreditsState>());
}

void MainMenuState::quit() {
    platform::Lib::close();
}

} // namespace game
