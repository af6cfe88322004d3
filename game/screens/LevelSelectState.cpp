/*
 * Builds the court selection screen: a grid of preview boxes for the built-in courts, then the
 * players' own, then an entry that makes a new court. create() fills levels and boxes in step, so
 * one index names the same entry in both, and selectedLevel is the index every action works on.
 * Cursors are handed this screen; moves go through changePosition(), while presses lead to a
 * match, the editor or a small menu. Each frame points the preview loader at the selected box
 * before pictures are handed over. haltInput and subMenuOpen decide which of these inputs count.
 * The training variant at the end replaces only what starting a court and going back lead to.
 */
#include "game/screens/LevelSelectState.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/base/FeG.h"
#include "engine/core/loop/FeGame.h"
#include "engine/math/FePoint.h"
#include "engine/objects/FeCamera.h"
#include "engine/sound/FeSound.h"
#include "engine/sound/SoundFrontEnd.h"
#include "engine/text/FeText.h"
#include "engine/tweens/FeTimer.h"
#include "engine/tweens/NumTween.h"
#include "game/core/Reg.h"
#include "game/match/EditorState.h"
#include "game/match/PlayState.h"
#include "game/match/TrainingPlayState.h"
#include "game/screens/CampaignVsState.h"
#include "game/screens/LevelPreview.h"
#include "game/screens/LevelSelector.h"
#include "game/screens/LevelSubMenu.h"
#include "game/screens/NextScreenAssets.h"
#include "game/screens/PreviewGrid.h"
#include "game/screens/Screen.h"
#include "game/screens/TeamSelectState.h"
#include "platform/files/FileSystem.h"

namespace game {

using feather::FeG;
using platform::FileSystem;

namespace {

// A court is any entry whose name ends in ".png", in any mix of cases.
bool isCourtName(const std::string& name) {
    static constexpr char suffix[] = ".png";
    // The array's size includes the closing null character, so n is 4.
    constexpr std::size_t n = sizeof(suffix) - 1;
    // Without this check the subtraction below would wrap around for a name shorter than the
    // suffix.
    if (name.size() < n) return false;
    // The cast matters for names with bytes above 127: tolower is undefined for negative values
    // other than EOF. "Court.PNG" passes, "court.png.bak" does not.
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(name[name.size() - n + i])) != suffix[i]) return false;
    return true;
}

} // namespace

// The grid is laid out in fractions of the screen. At 1920 by 1080 the first box stands at 640,
// 388.8, with columns 320 and rows 183.6 apart.
LevelSelectState::LevelSelectState(std::int32_t SelectedLevel)
    : selectedLevel(SelectedLevel), customLevelsPath(EditorState::customLevelsFolder),
      startX(FeG::width / 6.0 * 2), startY(0.36 * FeG::height), rowHeight(0.17 * FeG::height),
      colWidth(FeG::width / 6.0) {}

// Works only while a shared_ptr owns the screen, so never from the constructor. Callbacks keep
// this weak pointer so that they neither prolong the screen's life nor touch it once it has gone.
std::weak_ptr<LevelSelectState> LevelSelectState::weakSelf() {
    return std::static_pointer_cast<LevelSelectState>(shared_from_this());
}

// The two parts are joined as they are, with no separator put between them, so the executable's
// folder has to end in one.
std::string LevelSelectState::onDisk(const std::string& path) {
    if (!path.empty() && path.front() == '/') return path;
    return FileSystem::executableDirectory() + path;
}

// Returns bare file names, not paths, in the order the folder listing gives them; callers put the
// folder in front again.
std::vector<std::string> LevelSelectState::courtNames(const std::string& folder) {
    std::vector<std::string> names;
    // A folder that cannot be read lists no courts.
    if (auto listed = FileSystem::listDirectory(onDisk(folder)))
        for (const auto& name : *listed)
            if (isCourtName(name)) names.push_back(name);
    return names;
}

void LevelSelectState::create() {
    feather::FeState::create();
    // The list of custom courts must not show what an interrupted save left behind.
    EditorState::removeStaleTemporaries();
    Screen::setUpCamera(Reg::black);
    if (FeG::sound) {
        FeG::sound->play(OPEN_SOUND);
        if (auto music = FeG::sound->music) {
            if (!music->get_playing()) music->play();
            // A fade still running would go on changing the volume against the new one, so it is
            // cancelled first. The new fade is given the current amplitude to start from, which
            // avoids a jump.
            if (music->fadeTween) music->fadeTween->cancel();
            music->fadeIn(MUSIC_FADE_SECONDS, music->amplitude, 1);
        }
    }

    headingText = std::make_shared<feather::FeText>(0, FeG::height * 0.1, FeG::width, std::string(HEADING));
    // Adding a half before floor rounds the font size to the nearest whole number: a height of
    // 1080 gives 108, and 1085 gives 109.
    headingText->setFormat(std::string("assets/fonts/Geomanist-Ultra.otf"),
                           static_cast<int>(std::floor(FeG::height / 10.0 + 0.5)), Reg::blue,
                           std::string("center"));
    add(headingText);

    // Either may follow; most of what they open with is shared.
    std::vector<std::string> pictures = PlayState::openingPictures(false);
    // Adds only the ids not yet in the list, so a picture both openings use is asked for once.
    for (const std::string& id : PlayState::openingPictures(true))
        if (std::find(pictures.begin(), pictures.end(), id) == pictures.end()) pictures.push_back(id);
    std::vector<NextScreenAssets::Blank> blanks = PlayState::openingBlankPictures(true);
    std::vector<std::string> birdPictures;
    std::size_t heapBytes = 0;
    if (choosesCourts()) {
        // The birds of the slots come in on either, each making its aim line's canvas, and the first
        // frames take fresh memory the size of a few frames.
        for (const auto& blank : PlayState::slotsEntryBlankPictures())
            blanks.push_back(blank);
        birdPictures = PlayState::entryPictures();
        heapBytes = PlayState::openingHeapBytes(Reg::playersData.size());
    } else {
        // The career's versus intro comes first: it shows the player's portrait from its first frame (the
        // opponent's is read as the opponents are chosen), and its first frames take fresh memory too.
        pictures.push_back(CampaignVsState::PLAYER_PORTRAIT);
        heapBytes = CampaignVsState::openingHeapBytes();
    }
    nextScreen = std::make_shared<NextScreenAssets>(std::move(pictures), PlayState::openingSounds(),
                                                    std::move(blanks), std::move(birdPictures), heapBytes);
    nextScreen->start();

    loadLevels();
    // Courts can vanish while a match runs: an index past the end selects the last entry, the pencil.
    const auto last = static_cast<std::int32_t>(boxes.size()) - 1;
    // The inner max keeps the bounds in order: with no boxes last is -1, and clamp is undefined
    // when its upper bound lies below its lower one. With 10 boxes a remembered index of 12
    // becomes 9.
    selectedLevel = std::clamp(selectedLevel, 0, std::max(last, 0));

    for (const PlayerSlot& slot : Reg::playersData)
        if (slot.enabled) addLevelSelector(slot);
    addBackupKeyboardSelector();

    highlightLevel(selectedLevel);
    // With no direction the index stays as it is; the call is made for its scrolling, so that a
    // remembered court far down the grid is in view when the screen opens.
    changePosition(std::nullopt);
    startInputDelay();
}

// Clears haltInput once, after Reg::inputDelay, so that a press carried over from the previous
// screen does not act here. If the screen has gone by then, the timer does nothing.
void LevelSelectState::startInputDelay() {
    auto weak = weakSelf();
    std::make_shared<feather::FeTimer>()->start(
        Reg::inputDelay,
        [weak](const std::shared_ptr<feather::FeTimer>&) {
            if (auto self = weak.lock()) self->haltInput = false;
        },
        1);
}

void LevelSelectState::update(double elapsed) {
    if (selectedLevel >= 0 && static_cast<std::size_t>(selectedLevel) < boxes.size()) {
        const LevelPreview& selected = *boxes[static_cast<std::size_t>(selectedLevel)];
        // The focus is the middle of the box, frame included: with the default size of 310 by 175
        // and a line of 10, that is 165 right of and 97.5 below its corner.
        PreviewLoader::focus(selected.x + selected.pixelWidth / 2.0 + selected.lineThickness,
                             selected.y + selected.pixelHeight / 2.0 + selected.lineThickness);
    }
    // Pumped before the base update, so a picture delivered now is already in its box when the
    // screen's members update this frame.
    PreviewLoader::pump();
    feather::FeState::update(elapsed);
}

// Boxes go into the boxes list and are not added to the screen one by one; the single grid, made
// with the first box, is added in their place.
void LevelSelectState::addBox(const std::shared_ptr<LevelPreview>& box) {
    if (!_grid) {
        _grid = std::make_shared<PreviewGrid>(this);
        add(_grid);
    }
    boxes.push_back(box);
}

// Returns the camera's rectangle in world coordinates. When there is no camera or no scroll point
// it returns false and leaves the four outputs untouched.
bool LevelSelectState::cameraView(double& left, double& top, double& right, double& bottom) {
    const auto& camera = FeG::camera;
    if (!camera || !camera->scroll.get()) return false;
    // The part a sprite counts as on screen in (FeSprite::isOnScreen), which is what the camera draws.
    left = camera->scroll->x;
    top = camera->scroll->y;
    right = left + camera->width;
    bottom = top + camera->height;
    return true;
}

// Returns a half-open range of box indices, in whole rows, that may be on screen. Example at
// height 1080, unscrolled, with 3 columns, 20 boxes and a reach of 195: the rows come out as -4 to
// 4, there are 7 rows in all, and the result is 0 to 15.
std::pair<std::int32_t, std::int32_t> LevelSelectState::boxesInView() const {
    const auto count = static_cast<std::int32_t>(boxes.size());
    double left = 0, top = 0, right = 0, bottom = 0;
    // When the rows cannot be worked out, all boxes count as in view. The tests on maxCol and
    // rowHeight also guard the divisions below.
    if (count == 0 || maxCol <= 0 || rowHeight <= 0 || !cameraView(left, top, right, bottom))
        return {0, count};
    // A box reaches at most its whole height from its row's anchor, either way.
    const LevelPreview& box = *boxes.front();
    // The first box stands for all of them, so this relies on the boxes sharing one size.
    const double reach = box.pixelHeight + 2.0 * box.lineThickness;
    const double firstRow = std::floor((top - reach - startY) / rowHeight);
    const double lastRow = std::floor((bottom + reach - startY) / rowHeight);
    const double rows = std::ceil(static_cast<double>(count) / maxCol);
    // Past this point the range overlaps the grid, so from cannot end up beyond to.
    if (lastRow < 0 || firstRow >= rows) return {0, 0};
    // Limited while still a double, because converting a value outside the integer's range would
    // be undefined.
    const auto from = static_cast<std::int32_t>(std::max(firstRow, 0.0)) * maxCol;
    const auto to = static_cast<std::int32_t>(std::min(lastRow + 1, rows)) * maxCol;
    // The last row may be only partly filled, so the end is cut to the number of boxes.
    return {from, std::min(to, count)};
}

void LevelSelectState::destroy() {
    // The boxes are not members of the screen: they go here, with their requests for pictures.
    for (auto& box : boxes)
        if (box) box->destroy();
    boxes.clear();
    _grid = nullptr;
    subMenu = nullptr;
    headingText = nullptr;
    feather::FeState::destroy();
    // Null if create() never ran. The state about to follow is passed along, or null when there is
    // no game, so that release can take its blank pictures into account.
    if (nextScreen)
        nextScreen->release(
            PlayState::blankPicturesOf(FeG::game ? FeG::game->_requestedState.get() : nullptr));
    nextScreen = nullptr;
}

// The order fixes what an index means: built-in courts, then custom ones, then the pencil. With 9
// built-in and 2 custom courts these are 0 to 8, 9 and 10, and 11. It appends to the lists and
// counts, so it is meant to run once per screen.
void LevelSelectState::loadLevels() {
    for (const auto& name : courtNames(levelsPath)) {
        levels.push_back(levelsPath + name);
        ++numRegularLevels;
    }
    for (const auto& name : courtNames(customLevelsPath)) {
        levels.push_back(customLevelsPath + name);
        ++numCustomLevels;
    }
    levels.emplace_back(PENCIL_PICTURE);

    std::int32_t column = 0, row = 0;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        if (column >= maxCol) {
            ++row;
            column = 0;
        }
        // The colour goes by position alone: the first nine entries are blue, all later ones
        // yellow.
        auto box = std::make_shared<LevelPreview>(startX + colWidth * column, startY + rowHeight * row,
                                                  levels[i], i <= 8 ? Reg::blue : Reg::yellow);
        addBox(box);
        // The pencil was appended last, so the last box is the one turned into the editor entry.
        if (i + 1 == levels.size()) box->setLevelEditor();
        ++column;
    }
}

void LevelSelectState::addLevelSelector(const PlayerSlot& player) {
    auto cursor = std::make_shared<LevelSelector>(player.controller, this);
    cursor->gamePadID = player.gamepadID;
    add(cursor);
}

// Gives the keyboard a cursor when no slot with a team uses it, so that the screen can be worked
// without a gamepad. Returns whether one was added.
bool LevelSelectState::addBackupKeyboardSelector() {
    for (const PlayerSlot& slot : Reg::playersData)
        if (slot.controller == Controller::KEYBOARD && slot.teamName != Team::NONE) return false;
    add(std::make_shared<LevelSelector>(Controller::KEYBOARD, this));
    return true;
}

void LevelSelectState::changePosition(std::optional<Direction> direction) {
    if (subMenuOpen) return;
    const auto count = static_cast<std::int32_t>(levels.size());
    std::int32_t row = selectedLevel / maxCol;
    std::int32_t column = selectedLevel % maxCol;
    if (direction == Direction::LEFT)
        --column;
    else if (direction == Direction::RIGHT)
        ++column;
    else if (direction == Direction::UP)
        --row;
    else if (direction == Direction::DOWN)
        ++row;
    // Division rounded up: 10 entries in 4 columns make 3 rows.
    const std::int32_t rows = (count + maxCol - 1) / maxCol;
    const std::int32_t index = column + row * maxCol;
    // A move off the grid is dropped without a sound. The column needs its own test: with 4
    // columns, going right from index 3 gives column 4 and index 4, which exists but lies on the
    // next row. Going down from 7 among 10 entries gives 11 and fails the first test.
    if (index >= count || row < 0 || row > rows - 1 || column < 0 || column > maxCol - 1) return;
    selectedLevel = index;
    highlightLevel(index);

    const double y = row * rowHeight;
    // Rows that start in the upper 80 % of the unscrolled screen need no scrolling. At height 1080
    // that holds for rows 0 to 2; row 3 lies at 550.8 + 388.8 = 939.6, so the camera moves down to
    // about 409.
    if (FeG::camera && FeG::camera->scroll.get())
        FeG::camera->scroll->y = 0.8 * FeG::height > y + startY ? 0 : y - 0.77 * rowHeight;
    if (FeG::sound) FeG::sound->play(MOVE_SOUND);
}

// Selects one box and deselects the rest, remembering the choice in _highlighted. A negative value
// there means the boxes' looks are not known yet, so all of them are set.
void LevelSelectState::highlightLevel(std::int32_t index) {
    // Once every box shows one or the other, only the one that was selected and the one that is change.
    if (_highlighted < 0) {
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            if (static_cast<std::int32_t>(i) == index)
                boxes[i]->select();
            else
                boxes[i]->deselect();
        }
    } else {
        if (_highlighted != index && static_cast<std::size_t>(_highlighted) < boxes.size())
            boxes[static_cast<std::size_t>(_highlighted)]->deselect();
        if (index >= 0 && static_cast<std::size_t>(index) < boxes.size())
            boxes[static_cast<std::size_t>(index)]->select();
    }
    // An index outside the grid is stored as -1, which makes the next call go over all boxes
    // again.
    _highlighted = index >= 0 && static_cast<std::size_t>(index) < boxes.size() ? index : -1;
}

// Custom courts lie between the built-in ones and the pencil, which the last test leaves out.
bool LevelSelectState::isCustomEntry(std::int32_t index) const {
    return index >= numRegularLevels && index >= 0 && static_cast<std::size_t>(index) < boxes.size() &&
           !boxes[static_cast<std::size_t>(index)]->isLevelEditor;
}

// Gives the disk path of a custom court only if it is a regular file directly inside the custom
// folder; everything else yields nothing. Editing and deleting both depend on this answer before
// they act.
std::optional<std::string> LevelSelectState::customFileOf(std::int32_t index) const {
    if (!isCustomEntry(index)) return std::nullopt;
    const std::string& path = levels[static_cast<std::size_t>(index)];
    if (path.compare(0, customLevelsPath.size(), customLevelsPath) != 0) return std::nullopt;
    const std::string name = path.substr(customLevelsPath.size());
    // A slash or a dot name would lead out of the folder or name the folder itself.
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
        return std::nullopt;
    const std::string file = onDisk(path);
    if (!FileSystem::isRegularFileNotLink(file)) return std::nullopt;
    return file;
}

std::string LevelSelectState::freeCourtPath() const {
    for (std::int32_t n = numCustomLevels;; ++n) {
        std::string path = customLevelsPath + "level" + std::to_string(n) + ".png";
        if (!FileSystem::existsOrLink(onDisk(path))) return path;
    }
}

// Built-in courts start at once, the pencil makes a new court and opens the editor on it, and a
// custom court opens the menu with its three actions.
void LevelSelectState::mainButtonPressed() {
    if (haltInput || subMenuOpen) return;
    if (selectedLevel < 0 || static_cast<std::size_t>(selectedLevel) >= boxes.size()) return;
    if (selectedLevel < numRegularLevels) {
        selectLevel();
        return;
    }
    auto& box = boxes[static_cast<std::size_t>(selectedLevel)];
    if (box->isLevelEditor) {
        // Never over an existing court: after a deletion "level" + the count may still be taken.
        const std::string path = freeCourtPath();
        // The blank court is copied before the switch, so the editor opens on a file that exists.
        // If the copy fails, the box shows the refusal and the screen stays.
        if (!FileSystem::copyFile(onDisk(BLANK_COURT), onDisk(path))) {
            box->unlockFail();
            return;
        }
        if (FeG::sound) FeG::sound->play(OPEN_SOUND);
        FeG::switchState(std::make_shared<EditorState>(path, selectedLevel, true));
        return;
    }
    openSubMenu();
}

// Reached both from the main button and from the menu's PLAY item, hence its own range check.
void LevelSelectState::selectLevel() {
    if (selectedLevel < 0 || static_cast<std::size_t>(selectedLevel) >= boxes.size()) return;
    auto& box = boxes[static_cast<std::size_t>(selectedLevel)];
    if (box->locked) {
        box->unlockFail();
        return;
    }
    if (FeG::sound) FeG::sound->play(OPEN_SOUND);
    FeG::switchState(
        std::make_shared<PlayState>(levels[static_cast<std::size_t>(selectedLevel)], selectedLevel));
}

void LevelSelectState::openSubMenu() {
    if (selectedLevel < 0 || static_cast<std::size_t>(selectedLevel) >= boxes.size()) return;
    // All boxes are faded first and the chosen one restored after, which leaves it standing out
    // without comparing indices.
    for (auto& box : boxes)
        box->fade();
    auto& box = boxes[static_cast<std::size_t>(selectedLevel)];
    box->unfade();
    const double frameWidth = box->square ? box->square->width : 0;
    const double frameHeight = box->square ? box->square->height : 0;
    // Places the menu so that the point half a screen right of its x is the middle of the frame.
    // With a width of 1920, a box at 640 and a frame 330 wide, x is -155, and -155 + 960 = 805 =
    // 640 + 165.
    subMenu = std::make_shared<LevelSubMenu>(box->x - 0.5 * FeG::width + 0.5 * frameWidth,
                                             box->y + 1.1 * frameHeight);
    add(subMenu);
    auto weak = weakSelf();
    // Turns a method into a menu callback that does nothing once the screen has gone; a strong
    // pointer here would make the screen and its menu keep each other alive.
    auto act = [weak](void (LevelSelectState::*action)()) {
        return [weak, action] {
            if (auto self = weak.lock()) ((*self).*action)();
        };
    };
    subMenu->loadItems({{"PLAY", act(&LevelSelectState::selectLevel)},
                        {"EDIT", act(&LevelSelectState::editLevel)},
                        {"DELETE", act(&LevelSelectState::deleteLevel)}});
    // From here the cursor cannot move and the main button is ignored, so selectedLevel stays on
    // the court the menu was opened for.
    subMenuOpen = true;
}

void LevelSelectState::closeSubMenu() {
    for (auto& box : boxes)
        box->unfade();
    if (subMenu) subMenu->kill();
    subMenuOpen = false;
}

void LevelSelectState::editLevel() {
    if (haltInput) return;
    if (selectedLevel < 0 || static_cast<std::size_t>(selectedLevel) >= boxes.size()) return;
    // Only a court file of the players' own folder goes to the editor; a folder or a link that merely
    // looks like one is refused.
    if (!customFileOf(selectedLevel)) {
        boxes[static_cast<std::size_t>(selectedLevel)]->unlockFail();
        return;
    }
    if (FeG::sound) FeG::sound->play(OPEN_SOUND);
    FeG::switchState(
        std::make_shared<EditorState>(levels[static_cast<std::size_t>(selectedLevel)], selectedLevel, false));
}

// Deletes the file and then builds the screen anew, so that levels, boxes and counts are read from
// disk again. The same index now names the entry that followed the deleted one: removing 10 of 0
// to 11 leaves the pencil selected at 10.
void LevelSelectState::deleteLevel() {
    if (haltInput) return;
    if (selectedLevel < 0 || static_cast<std::size_t>(selectedLevel) >= boxes.size()) return;
    auto file = customFileOf(selectedLevel);
    if (!file || !FileSystem::deleteFile(*file)) {
        boxes[static_cast<std::size_t>(selectedLevel)]->unlockFail();
        return;
    }
    if (FeG::sound) FeG::sound->play(OPEN_SOUND);
    FeG::switchState(std::make_shared<LevelSelectState>(selectedLevel));
}

// Goes back one step at a time: an open menu is closed first, and only the next call leaves for
// team selection.
void LevelSelectState::goBack() {
    if (haltInput) return;
    if (subMenuOpen) {
        closeSubMenu();
        return;
    }
    FeG::switchState(std::make_shared<TeamSelectState>());
}

// ---- training ----

void TrainingLevelSelectState::selectLevel() {
    // Tests haltInput itself and, unlike the base method, starts the court without asking whether
    // its box is locked.
    if (haltInput) return;
    if (selectedLevel < 0 || static_cast<std::size_t>(selectedLevel) >= levels.size()) return;
    if (FeG::sound) FeG::sound->play(OPEN_SOUND);
    FeG::switchState(std::make_shared<TrainingPlayState>(levels[static_cast<std::size_t>(selectedLevel)]));
}

// Leaves straight for the training team selection, with no step for an open menu.
void TrainingLevelSelectState::goBack() {
    if (haltInput) return;
    FeG::switchState(std::make_shared<TrainingTeamSelectState>());
}

} // namespace game
