#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/screens/LevelSelectState.h"

namespace feather {
class FeText;
}
namespace platform {
class PictureLoad;
}

namespace game {

// The career's opponent selection: the court selection's grid turned into one row of the opponents'
// portraits, the camera keeping the selected one in the middle, its name below. The same cursors, input
// delay, music and sounds as the court screen. Opponents start locked but the first; a won match unlocks
// the next, and the saved record's "campaignLocked" list keeps the locks between runs (one flag per
// opponent, only true meaning locked). Choosing an unlocked opponent opens the versus intro.
class CampaignLevelSelectState : public LevelSelectState {
public:
    static constexpr const char* LOCKED_KEY = "campaignLocked";
    static constexpr const char* LEVELS_PATH = "assets/campaign/";
    static constexpr const char* HEADING = "Choose opponent";
    static constexpr const char* NAME_FONT = "assets/fonts/Geomanist-Ultra.otf";
    static constexpr std::int32_t PORTRAIT_SIZE = 345;
    // A portrait is read only up to this size a side; the box shows it at 345.
    static constexpr std::int32_t MAX_PORTRAIT_SIDE = 2048;
    // Every opponent in one row.
    static constexpr std::int32_t MAX_COL = 999;

    // Where the opponents' folders are listed; relative folders are taken from the executable's folder.
    static std::string opponentsFolder;

    // With `unlock`, the opponent after `levelIndex` is unlocked and selected; otherwise `levelIndex`.
    explicit CampaignLevelSelectState(std::int32_t levelIndex = 0, bool unlock = false);
    ~CampaignLevelSelectState() override = default;

    bool unlock = false;
    // The opponent to unlock; 0 unless `unlock`.
    std::int32_t nextLevel = 0;
    std::shared_ptr<feather::FeText> nameText;

    void create() override;
    void destroy() override;
    void loadLevels() override;
    // The court screen's move, then the name and the camera, refreshed also after a refused move.
    void changePosition(std::optional<Direction> direction) override;
    void selectLevel() override;
    void goBack() override;
    // The opponents in the view's width.
    std::pair<std::int32_t, std::int32_t> boxesInView() const override;

    // Unlocks opponent `index` on the screen and in the saved record, written at once.
    virtual void unlockLevel(std::int32_t index);
    // Creates "campaignLocked": every opponent locked but the first, written at once.
    virtual void generateSaveData();
    virtual void updateNameText();
    virtual void focusCamera();

    bool isLocked(std::int32_t index) const;

    // The opponents' folders in `folder`, as `folder` + name + "/", in byte order of their names: the
    // career's order, and so the saved locks, must not depend on how a file system lists a folder.
    // Every entry counts, a plain file too.
    static std::vector<std::string> listOpponents(const std::string& folder);

    // The lock rules on the saved record's value: only a true element locks; a missing element, one
    // that is not a Boolean, or a value that is no list at all (a damaged record must not take away
    // progress) leaves the opponent open. The first opponent is always open, whatever the record says:
    // otherwise the career could not be played at all.
    static bool lockedIn(const nlohmann::ordered_json& record, std::int32_t index);
    // Element `index` becomes false; the list grows with false up to it. A value that is no list is
    // replaced by one that opens every opponent up to `index`, as it read before.
    static void unlockIn(nlohmann::ordered_json& record, std::int32_t index);
    // One true per opponent, then the first false; a single false when there is none.
    static nlohmann::ordered_json freshLocks(std::int32_t opponentCount);
    // An opponent's name from its description, or nothing when it cannot be read; a longer name is shown
    // as its first MAX_CAREER_TEXT_CHARACTERS characters.
    static std::string opponentName(const std::string& folder);
    // The most characters of an opponent's name or of a story line that are shown: more than a screen
    // holds at their sizes, and few enough that laying out and drawing the text keeps its screen's first
    // frame within two frames' time, where a longer one takes the whole picture of a text (four screens
    // high) to make and draw.
    static constexpr int MAX_CAREER_TEXT_CHARACTERS = 1000;
    // `text` as shown: its first MAX_CAREER_TEXT_CHARACTERS characters, a cut logged as one line that
    // names `what` ("An opponent's name", "A story line"), once in a run for each text it cuts.
    static std::string shownCareerText(std::string text, const std::string& what);
    // Makes `text`, standing where the camera shows it unscrolled, draw its picture only down to the
    // screen's bottom (and the rows past it that a smooth stretch at the screen's edge reads): a name of
    // many lines costs the lines that show.
    static void drawOnScreenOnly(feather::FeText& text);

protected:
    bool choosesCourts() const override { return false; }

private:
    // Starts reading the selected opponent's portrait for the versus intro when it is open and not read
    // already: the intro shows it from its first frame, without decoding it on that frame.
    void readPortraitAhead();

    // The opponent whose portrait `_portraitAhead` reads.
    std::string _portraitAheadOf;
    std::shared_ptr<platform::PictureLoad> _portraitAhead;
};

} // namespace game
