#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/loop/FeState.h"
#include "game/core/Direction.h"

namespace feather {
class FeText;
}

namespace game {

class LevelPreview;
class LevelSubMenu;
class NextScreenAssets;
class PreviewGrid;
struct PlayerSlot;

// The versus "Court select": a grid of previews, three a row: the built-in courts, then the players'
// own courts, then a pencil that makes a new court. One shared cursor, moved by every joined player and
// always by the keyboard. A built-in court starts the match; an own court opens PLAY / EDIT / DELETE.
class LevelSelectState : public feather::FeState {
public:
    static constexpr const char* HEADING = "Court select";
    static constexpr const char* PENCIL_PICTURE = "assets/images/pencil.png";
    static constexpr const char* BLANK_COURT = "assets/images/levelBlank.png";
    static constexpr const char* BUILT_IN_FOLDER = "assets/levels/";
    static constexpr const char* OPEN_SOUND = "pop";
    static constexpr const char* MOVE_SOUND = "hat1";
    static constexpr double MUSIC_FADE_SECONDS = 3.0;

    explicit LevelSelectState(std::int32_t selectedLevel = 0);
    ~LevelSelectState() override = default;

    std::shared_ptr<feather::FeText> headingText;
    std::vector<std::shared_ptr<LevelPreview>> boxes;
    std::int32_t selectedLevel = 0;
    // The picture path of each entry, as the match and the editor are given it.
    std::vector<std::string> levels;
    std::int32_t maxCol = 3;
    bool haltInput = true;
    std::string levelsPath = BUILT_IN_FOLDER;
    // The players' own courts; the editor's folder, so both always agree.
    std::string customLevelsPath;
    std::int32_t numRegularLevels = 0;
    std::int32_t numCustomLevels = 0;
    double startX = 0;
    double startY = 0;
    double rowHeight = 0;
    double colWidth = 0;
    std::shared_ptr<LevelSubMenu> subMenu;
    bool subMenuOpen = false;
    // What a match and the court editor open with, read while the courts are chosen.
    std::shared_ptr<NextScreenAssets> nextScreen;

    void create() override;
    // Previews read their pictures a few per frame, those nearest the selected entry first, before the
    // members update.
    void update(double elapsed) override;
    void destroy() override;

    virtual void loadLevels();
    virtual void addLevelSelector(const PlayerSlot& player);
    virtual bool addBackupKeyboardSelector();
    // One cell in a direction; none moves nothing but still places the camera and ticks.
    virtual void changePosition(std::optional<Direction> direction);
    virtual void highlightLevel(std::int32_t index);
    virtual void mainButtonPressed();
    virtual void selectLevel();
    virtual void openSubMenu();
    virtual void closeSubMenu();
    virtual void editLevel();
    virtual void deleteLevel();
    virtual void goBack();

    // Whether entry `index` is one of the players' own courts (not built in, not the pencil).
    bool isCustomEntry(std::int32_t index) const;
    // The file of a custom entry when it is a regular file directly in the custom folder (not a folder,
    // not a link); only such a file is ever handed to the editor or removed.
    std::optional<std::string> customFileOf(std::int32_t index) const;
    // "level<N>.png" in the custom folder for the first N from the number of custom courts on that names
    // nothing yet.
    std::string freeCourtPath() const;
    // A folder path as the program reads it: relative ones are taken from the executable's folder.
    static std::string onDisk(const std::string& path);
    // The entries [first, last) whose boxes the camera may show: the only ones a frame updates and
    // draws. The grid's rows, three entries each, in the view's height.
    virtual std::pair<std::int32_t, std::int32_t> boxesInView() const;

protected:
    // Whether an entry chosen here opens a match or the court editor (the career's opponents open their
    // versus intro first, which reads what its match needs).
    virtual bool choosesCourts() const { return true; }
    // The court names of a folder, as it lists them.
    static std::vector<std::string> courtNames(const std::string& folder);
    // Appends a box to `boxes`; the boxes are drawn where the first of them was added.
    void addBox(const std::shared_ptr<LevelPreview>& box);
    // The part of the world the camera shows; false when there is no camera.
    static bool cameraView(double& left, double& top, double& right, double& bottom);
    std::weak_ptr<LevelSelectState> weakSelf();
    void startInputDelay();

private:
    std::shared_ptr<PreviewGrid> _grid;
    // The entry shown as selected, once every box has been shown as one or the other.
    std::int32_t _highlighted = -1;
};

// Training: the same grid; a court starts a training match, and back returns to the training team
// selection.
class TrainingLevelSelectState : public LevelSelectState {
public:
    using LevelSelectState::LevelSelectState;
    ~TrainingLevelSelectState() override = default;

    void selectLevel() override;
    void goBack() override;
};

} // namespace game
