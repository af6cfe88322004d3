#pragma once
#include "engine/core/base/FeTypedGroup.h"
#include "game/match/PlayState.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace feather {
class FeObject;
class FeSprite;
class FeText;
} // namespace feather

namespace game {

class Cursor;

// The court editor: a match on a custom court in which every human switches at will between flying a
// bird and drawing on the court with a cursor. Goals are drawn as tiles and balls score without a
// count; the pause menu saves the court image or leaves without saving.
class EditorState : public PlayState {
public:
    // Tile codes of the editor's map.
    static constexpr int32_t ERASED = -1;
    static constexpr int32_t YELLOW_GOAL = 4;
    static constexpr int32_t PINK_GOAL = 5;
    static constexpr const char* HEADING = "LEVEL EDITOR";
    static constexpr const char* NOT_SAVED = "LEVEL NOT SAVED";

    static constexpr const char* CUSTOM_LEVELS_FOLDER = "assets/customLevels/";
    // The folder of the players' own courts, ending in "/"; CUSTOM_LEVELS_FOLDER unless a test points
    // it at a folder of its own. Only regular files directly in it whose names end in ".png" (any case)
    // are ever written or deleted by the editor.
    static std::string customLevelsFolder;

    EditorState(std::optional<std::string> levelPath = std::nullopt, int32_t levelIndex = 0,
                bool firstLoad = false);
    ~EditorState() override = default;

    std::shared_ptr<feather::FeTypedGroup<Cursor>> cursors;
    bool firstLoad = false;
    std::shared_ptr<feather::FeText> headingText;
    std::shared_ptr<feather::FeSprite> grid;

    void update(double elapsed) override;
    void create() override;
    void destroy() override;
    // A custom court file is read from the custom court folder; any other path as the match reads it.
    void loadLevel() override;
    void levelDataOnLoad(const std::shared_ptr<platform::BitmapData>& content) override;
    void instructionsOverlay() override;
    void generateNonTileAreas() override;
    std::shared_ptr<Player> addPlayer(const PlayerSlot& slot, const feather::FePoint& point) override;
    std::vector<NextScreenAssets::Blank> blankPicturesMadeAhead() const override;
    void scoreGoal(uint32_t goalColour, const std::shared_ptr<Item>& item,
                   const std::shared_ptr<Goal>& goal) override;
    void pause() override;
    // Nobody wins in the editor.
    void prepareEnding() override {}

    virtual void drawGrid();
    virtual void spriteTouchGoalTile(const std::shared_ptr<feather::FeObject>& tile,
                                     const std::shared_ptr<feather::FeObject>& sprite);
    virtual void itemTouchGoalTile(const std::shared_ptr<feather::FeObject>& tile,
                                   const std::shared_ptr<Item>& item);
    virtual void playerTouchGoalTile(const std::shared_ptr<feather::FeObject>& tile,
                                     const std::shared_ptr<Player>& bird);
    // Writes the court image; false (and nothing written) when the file is not a custom court file or
    // cannot be written.
    virtual bool save();
    virtual void placeTile(double x, double y, int32_t radius, int32_t tile);
    virtual void toggleMode(const std::shared_ptr<Cursor>& cursor);

    // The picture `save` writes: the court as loaded, with every inner wall, goal and erased cell
    // written over in its opaque colour.
    std::shared_ptr<platform::BitmapData> courtImage() const;
    // A court's file name: it ends in ".png" in any mix of cases, and holds no separator.
    static bool isCourtName(const std::string& name);
    // The file of `path` when it names a custom court file (a court name directly in
    // `customLevelsFolder`, a relative folder being taken from the executable's folder) that is a
    // regular file (not a link) or, when `mayBeMissing`, does not exist yet; nothing otherwise.
    static std::optional<std::string> customCourtFile(const std::string& path, bool mayBeMissing);
    // A save killed mid-write leaves "<court>.tmp<pid>_<n>" in the custom court folder for good.
    // Removes those of processes that are gone, and nothing else; called when the editor or the court
    // list opens. Returns how many went.
    static int removeStaleTemporaries();
    // "EXIT WITHOUT SAVING": a court made for this visit is deleted (only when it is a custom court
    // file) and the court select opens one entry earlier; then the editor is left.
    virtual void exitWithoutSaving();
    virtual void saveAndExit();

private:
    std::shared_ptr<EditorState> self();
    uint32_t goalColourOf(const std::shared_ptr<feather::FeObject>& tile) const;
};

} // namespace game
