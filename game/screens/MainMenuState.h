#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/loop/FeState.h"

namespace feather {
class FeSprite;
}

namespace game {

class MainMenu;
class NextScreenAssets;

// The title screen: the animated logo above the title menu, two picture entries (VERSUS and CAREER)
// over two text entries (CREDITS and QUIT). Choosing an entry changes the screen at once.
class MainMenuState : public feather::FeState {
public:
    // Which entry is highlighted when the screen opens: VERSUS, CAREER, or the third entry (the way
    // back from the training screens).
    enum class GameType { Regular, Campaign, Training };

    static constexpr const char* LOGO = "assets/images/logoSprite.png";
    static constexpr const char* VERSUS_PICTURE = "assets/images/menu_versus.png";
    static constexpr const char* CAREER_PICTURE = "assets/images/menu_career.png";
    static constexpr int PICTURE_WIDTH = 433;
    static constexpr int PICTURE_HEIGHT = 365;
    static constexpr const char* OPEN_SOUND = "pop";
    // The pictures the screen opens with: the logo and the two picture entries.
    static std::vector<std::string> openingPictures();
    // The pictures of the two picture entries, each shown by a sprite that keeps a silhouette of it in
    // this colour (ExtendedSprite).
    static std::vector<std::string> entryPictures();
    static constexpr std::uint32_t ENTRY_SILHOUETTE = 0xFFFFFFFFu;

    explicit MainMenuState(GameType gametype = GameType::Regular);
    ~MainMenuState() override = default;

    GameType gametype = GameType::Regular;
    std::shared_ptr<MainMenu> menu;
    // The credits' page, read while the title shows.
    std::shared_ptr<NextScreenAssets> credits;
    // The opening pictures as the screen before read them, set before the screen opens: one still on its
    // way is shown when it comes.
    std::shared_ptr<NextScreenAssets> coming;

    void create() override;
    void destroy() override;

    // The entry actions.
    virtual void loadRegular();
    virtual void loadCampaign();
    // Builds the four title entries and plays the opening sound.
    virtual void loadmenu();
    virtual void loadTrainingSubMenu();
    virtual void loadTraining();
    virtual void exitTrainingMenu();
    virtual void loadCredits();
    // Ends the program as a normal exit.
    virtual void quit();

private:
    // Marks the opening pictures to stay in the graphic cache for the rest of the run.
    void keepOpeningPictures();
    std::shared_ptr<feather::FeSprite> menuPicture(const char* assetId, double centreX);
    void dressLogo(feather::FeSprite& logo) const;
    void dressMenuPicture(feather::FeSprite& picture, const std::string& assetId, double centreX) const;
    // A hidden sprite that takes the picture `assetId` when it comes, or nothing when it is not coming.
    std::shared_ptr<feather::FeSprite> waitFor(const std::string& assetId,
                                               std::shared_ptr<feather::FeSprite> sprite, double centreX);
    void pictureCame(const std::string& assetId);
    std::weak_ptr<MainMenuState> weakSelf();

    struct Waiting {
        std::shared_ptr<feather::FeSprite> sprite;
        double centreX = 0;
    };
    // The sprites of the opening pictures still on their way, by asset id.
    std::map<std::string, Waiting> _waiting;
};

} // namespace game
