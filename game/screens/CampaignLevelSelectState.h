#pragma once
#include "engine/core/loop/FeState.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace feather {
class FeSprite;
class FeText;
} // namespace feather

namespace game {

class ExtendedSprite;

// The career's opponent selection: the opponents' portraits side by side in one row, the camera keeping
// the selected one in the middle, its name below. Opponents start locked but the first; a won match
// unlocks the next, and the saved record's "campaignLocked" list keeps the locks between runs (one flag
// per opponent, only true meaning locked). Choosing an unlocked opponent opens the versus intro.
class CampaignLevelSelectState : public feather::FeState {
public:
    static constexpr const char* LOCKED_KEY = "campaignLocked";
    static constexpr const char* LEVELS_PATH = "assets/campaign/";
    static constexpr const char* HEADING = "Choose opponent";
    static constexpr const char* HEADING_FONT = "assets/fonts/Geomanist-Ultra.otf";
    static constexpr const char* LOCK_PICTURE = "assets/images/locked.png";
    static constexpr int PORTRAIT_SIZE = 345;
    static constexpr int LINE_THICKNESS = 10;
    // Every opponent in one row.
    static constexpr int32_t MAX_COL = 999;

    enum class Move : std::uint8_t { NONE, LEFT, RIGHT, UP, DOWN };

    // With `unlock`, the opponent after `levelIndex` is unlocked and selected; otherwise `levelIndex`.
    explicit CampaignLevelSelectState(std::int32_t levelIndex = 0, bool unlock = false);
    ~CampaignLevelSelectState() override = default;

    bool unlock = false;
    // The opponent to unlock; 0 unless `unlock`.
    std::int32_t nextLevel = 0;
    std::shared_ptr<feather::FeText> nameText;
    std::shared_ptr<feather::FeText> headingText;
    // The opponents' folders, each ending in "/".
    std::vector<std::string> levels;
    std::int32_t numRegularLevels = 0;
    std::int32_t selectedLevel = 0;
    std::int32_t maxCol = MAX_COL;
    std::string levelsPath = LEVELS_PATH;
    // Choosing and going back wait for the screens' input delay after the screen opens.
    bool haltInput = true;

    void create() override;
    void update(double elapsed) override;
    void destroy() override;

    virtual void loadLevels();
    // Moves the selection one step (NONE only refreshes); refused moves play nothing.
    virtual void changePosition(Move direction);
    virtual void selectLevel();
    virtual void goBack();
    // Unlocks opponent `index` on the screen and in the saved record, written at once.
    virtual void unlockLevel(std::int32_t index);
    // Creates "campaignLocked": every opponent locked but the first, written at once.
    virtual void generateSaveData();
    virtual void updateNameText();
    virtual void focusCamera();

    std::int32_t boxCount() const { return static_cast<std::int32_t>(boxes.size()); }
    bool isLocked(std::int32_t index) const;
    // The centre x of an opponent's portrait frame in the world.
    double boxCentreX(std::int32_t index) const;

    // The opponents' folders under `folder` (resolved from the working directory, or else from the
    // executable's folder, where the generated assets lie), as asset paths "assets/campaign/<name>/",
    // in byte order of their names: the career's order must not depend on how a file system lists.
    static std::vector<std::string> listOpponents();
    static std::vector<std::string> listOpponents(const std::string& folder);

    // The lock rules on the saved record's value: only a true element locks; a missing element, one
    // that is not a Boolean, or a value that is no list at all (a damaged record must not take away
    // progress) leaves the opponent open.
    static bool lockedIn(const nlohmann::ordered_json& record, std::int32_t index);
    // Element `index` becomes false; the list grows with false up to it. A value that is no list is
    // replaced by one that opens every opponent up to `index`, as it read before.
    static void unlockIn(nlohmann::ordered_json& record, std::int32_t index);
    // One true per opponent, then the first false; a single false when there is none.
    static nlohmann::ordered_json freshLocks(std::int32_t opponentCount);
    // An opponent's name from its description, or nothing when it cannot be read.
    static std::string opponentName(const std::string& folder);

private:
    // One opponent's box: a frame, a black area, the portrait and the lock symbol.
    struct Box {
        std::shared_ptr<ExtendedSprite> square;
        std::shared_ptr<feather::FeSprite> black;
        std::shared_ptr<feather::FeSprite> image;
        std::shared_ptr<ExtendedSprite> lockSprite;
        double left = 0;
        bool locked = false;
        bool selected = false;
    };
    Box makeBox(double anchorX, double anchorY, const std::string& folder);
    void setLocked(Box& box, bool locked);
    void setSelected(Box& box, bool selected);
    void unlockFail(Box& box);
    void readInput();

    std::vector<Box> boxes;
};

} // namespace game
