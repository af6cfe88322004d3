/*
 * Runs a match whose court can be redrawn while it is played, then writes the drawing back to its
 * image file. The loaded bitmap is kept for the whole visit: goal pixels in it become map tiles,
 * cursors change tiles through placeTile, and courtImage lays the edited tiles over a copy of that
 * bitmap for saving. Set-up must deliver the bitmap and the map before drawing, saving or
 * switching modes has any effect, and those methods do nothing without them. Every file the editor
 * itself reads, writes or deletes as a custom court first passes customCourtFile, which ties it to
 * one folder. Goal tiles report touches through a map callback that ends in scoreGoal.
 */
#include "game/match/EditorState.h"

#include "engine/core/base/FeBasicClass.h"
#include "engine/core/base/FeG.h"
#include "engine/core/base/FeStatics.h"
#include "engine/graphics/FeSpriteUtil.h"
#include "engine/math/FePoint.h"
#include "engine/objects/FeCamera.h"
#include "engine/objects/FeObject.h"
#include "engine/objects/FeSprite.h"
#include "engine/sound/FeSound.h"
#include "engine/text/FeText.h"
#include "engine/tile/FeTile.h"
#include "engine/tile/FeTilemap.h"
#include "game/match/Ball.h"
#include "game/match/Cursor.h"
#include "game/match/Item.h"
#include "game/match/MatchSound.h"
#include "game/match/Pass.h"
#include "game/match/Player.h"
#include "game/match/StarEffect.h"
#include "game/screens/HowToPlay.h"
#include "game/screens/Menu.h"
#include "platform/drawing/BitmapData.h"
#include "platform/files/FileSystem.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>
#include <typeinfo>

namespace game {

std::string EditorState::customLevelsFolder = CUSTOM_LEVELS_FOLDER;
// Puts the default folder back when the statics are reset, so a folder assigned at run time does
// not carry over.
const feather::FeStatics::Entry customLevelsFolderReset{feather::FeStatics::Stage::Values, [] {
                                                            EditorState::customLevelsFolder =
                                                                EditorState::CUSTOM_LEVELS_FOLDER;
                                                        }};

using feather::FeG;

// The cursor group is made here rather than in create because addPlayer adds to it without a null
// check.
EditorState::EditorState(std::optional<std::string> levelPath, int32_t levelIndex, bool firstLoad_)
    : PlayState(std::move(levelPath), levelIndex) {
    cursors = std::make_shared<feather::FeTypedGroup<Cursor>>();
    firstLoad = firstLoad_;
}

void EditorState::create() {
    removeStaleTemporaries();
    // Both values are set ahead of the match's create, so its set-up already runs with them.
    outlineColour = Reg::orange;
    ballSpawnerAlwaysVisible = true;
    // Made before the court loads (the load may finish inside the match's create and draws the guide
    // lines into it) and added after, as the last member of set-up.
    grid = std::make_shared<feather::FeSprite>();
    PlayState::create();
    add(grid);
}

// The group joins the state only once a court has loaded. After a refused court the state does not
// hold it, so it is destroyed here by hand.
void EditorState::destroy() {
    PlayState::destroy();
    if (cursors) cursors->destroy();
}

// Takes the court's picture, or null when it could not be read. A null or unfitting picture goes
// straight to the match, and bitmapData then stays as it was, so courtImage has nothing new to
// save.
void EditorState::levelDataOnLoad(const std::shared_ptr<platform::BitmapData>& content) {
    if (content == nullptr || !courtFits(*content)) {
        PlayState::levelDataOnLoad(content); // refuses it
        return;
    }
    headingText = std::make_shared<feather::FeText>(0, 0, FeG::width, std::string(HEADING));
    headingText->setFormat(std::string("assets/fonts/Geomanist-Black.otf"), 38, Reg::orange,
                           std::string("center"));
    add(headingText);
    // Must be set before the match handles the picture: generateNonTileAreas reads the goal pixels
    // from it and returns without placing any while it is null.
    bitmapData = content;
    PlayState::levelDataOnLoad(content);
    // Everything below needs the map's position and size, which exist only after the match has
    // accepted the court.
    if (map == nullptr) return;
    drawGrid();
    // The heading was made at y 0 because the map's place was not known yet. It now sits its own
    // font size, 38, above the court's top edge.
    headingText->set_y(map->y - 38);
    if (score1Text) score1Text->set_visible(false);
    if (score2Text) score2Text->set_visible(false);
    add(cursors);
    // The map keeps the callback and the editor keeps the map, so a shared pointer in the capture
    // would form a cycle and neither would be freed.
    std::weak_ptr<EditorState> weak = self();
    const auto callback = [weak](const std::shared_ptr<feather::FeObject>& tile,
                                 const std::shared_ptr<feather::FeObject>& object) {
        if (auto editor = weak.lock()) editor->spriteTouchGoalTile(tile, object);
    };
    // NONE leaves goal cells passable, so birds and balls fly into them instead of bouncing off.
    // The class filter limits the callback to ExtendedSprite objects.
    for (int32_t code : {YELLOW_GOAL, PINK_GOAL})
        map->setTileProperties(code, feather::FeObject::NONE, callback,
                               feather::FeBasicClass::of<ExtendedSprite>());
}

// Redraws the guide lines from a blank transparent picture, so a second call leaves no old lines
// behind. Three horizontal and five vertical lines split the court into 4 by 6 areas: a map 400
// high at y 50 gets horizontals at 150, 250 and 350.
void EditorState::drawGrid() {
    if (grid == nullptr || map == nullptr) return;
    grid->makeGraphic(FeG::width, FeG::height, Reg::transparent);
    feather::LineStyle style;
    style.color = 0xFF343533u;
    style.thickness = 1;
    const double mx = map->x, my = map->y, mw = map->get_width(), mh = map->get_height();
    for (int i = 1; i <= 3; ++i) {
        const double y = my + mh * 0.25 * i;
        feather::FeSpriteUtil::drawLine(*grid, mx, y, mx + mw, y, &style);
    }
    for (int i = 1; i <= 5; ++i) {
        const double x = mx + mw / 6 * i;
        feather::FeSpriteUtil::drawLine(*grid, x, my, x, my + mh, &style);
    }
}

// Turns goal pixels into goal tiles. The map has a border one cell wide that the picture lacks, so
// pixel (0, 5) becomes cell (1, 6); courtImage subtracts the same one. The whole 32-bit value must
// match, alpha included.
void EditorState::generateNonTileAreas() {
    if (bitmapData == nullptr || map == nullptr) return;
    for (int32_t y = 0; y < bitmapData->height; ++y) {
        for (int32_t x = 0; x < bitmapData->width; ++x) {
            const uint32_t c = bitmapData->getPixel32(x, y);
            if (c == Reg::goalYellow)
                map->setTile(x + 1, y + 1, YELLOW_GOAL, true);
            else if (c == Reg::goalPink)
                map->setTile(x + 1, y + 1, PINK_GOAL, true);
        }
    }
}

void EditorState::instructionsOverlay() {
    add(std::make_shared<HowToPlay>(HowToPlay::Mode::Editor, humanControllers(),
                                    "How do I use the level editor?", self()));
}

std::vector<NextScreenAssets::Blank> EditorState::blankPicturesMadeAhead() const {
    std::vector<NextScreenAssets::Blank> blanks = openingBlankPictures(true);
    for (const auto& blank : slotsEntryBlankPictures())
        blanks.push_back(blank);
    return blanks;
}

// Gives each bird a cursor with the same controller and gamepad, hidden because play starts in
// flight. The cursor's name joins team and asset number, such as "Yellow3"; any team colour other
// than yellow counts as pink. Without a bird no cursor is made.
std::shared_ptr<Player> EditorState::addPlayer(const PlayerSlot& slot, const feather::FePoint& point) {
    auto bird = PlayState::addPlayer(slot, point);
    if (bird == nullptr) return nullptr;
    const bool yellow = slot.teamColour == Reg::yellow;
    const std::string colourName = std::string(yellow ? "Yellow" : "Pink") + std::to_string(slot.assetID);
    auto cursor = std::make_shared<Cursor>(point.x, point.y, slot.controller, colourName, bird, self());
    cursor->gamePadID = slot.gamepadID;
    cursors->add(cursor);
    cursor->set_visible(false);
    return bird;
}

// Swaps one human between drawing and flying. The cursor's isActive decides the direction, and the
// side taking over is first moved to where the other one was.
void EditorState::toggleMode(const std::shared_ptr<Cursor>& cursor) {
    if (cursor == nullptr || map == nullptr) return;
    auto bird = cursor->player;
    if (bird == nullptr) return;
    const double bs = blockSize;
    if (cursor->isActive) {
        bird->setPosition(cursor->x, cursor->y);
        // Keeps the bird clear of the border, since a cursor can reach cells where a bird would
        // overlap it. With blocks of 10 and a map 400 wide at x 0, bird x is held between 10 and
        // 360. The wider margins on the right and below leave room for the bird's body, as x and y
        // are its top left corner.
        if (bird->x < map->x + bs) bird->set_x(map->x + bs);
        if (bird->x > map->x + map->get_width() - 4 * bs) bird->set_x(map->x + map->get_width() - 4 * bs);
        if (bird->y < map->y + bs) bird->set_y(map->y + bs);
        if (bird->y > map->y + map->get_height() - 6 * bs) bird->set_y(map->y + map->get_height() - 6 * bs);
        cursor->disable();
        bird->revive();
    } else {
        // Adding 0.5 before the floor picks the nearest cell instead of the one to the left. With
        // blocks of 10 and the map at 0, a bird at x 27 gives column 3, and the cursor goes to 30
        // + 5 - 1 = 34, near that cell's middle.
        const double col = std::floor((bird->x - map->x) / bs + 0.5);
        const double row = std::floor((bird->y - map->y) / bs + 0.5);
        cursor->setPosition(map->x + bs * col + bs * 0.5 - 1, map->y + bs * row + bs * 0.5 - 1);
        cursor->enable();
        // A carried item is passed on before the kill, so it does not stay with a bird that has
        // left play.
        if (bird->carrying && bird->pass) bird->pass->start();
        bird->kill();
    }
}

// Fills a square of 2 * radius + 1 cells a side around the point: radius 0 is one cell, radius 1
// is 3 by 3. Cells on the outer border or beyond are skipped one by one, so a brush at the edge
// still paints its inner part and the border wall cannot be erased.
void EditorState::placeTile(double x, double y, int32_t radius, int32_t tile) {
    if (map == nullptr) return;
    const double bs = blockSize;
    // The floor comes before the cast because a cast alone rounds towards zero: a point half a
    // block left of the map would land in column 0 instead of -1.
    const auto col = static_cast<int32_t>(std::floor((x - map->x) / bs));
    const auto row = static_cast<int32_t>(std::floor((y - map->y) / bs));
    for (int32_t i = col - radius; i <= col + radius; ++i)
        for (int32_t j = row - radius; j <= row + radius; ++j)
            if (i > 0 && i < map->widthInTiles - 1 && j > 0 && j < map->heightInTiles - 1)
                map->setTile(i, j, tile, true);
}

std::shared_ptr<platform::BitmapData> EditorState::courtImage() const {
    if (bitmapData == nullptr || map == nullptr) return nullptr;
    // Whatever the editor cannot draw (paddles, moving blocks, breakable and solid blocks, a block the
    // ball broke while the court was tried out) keeps its loaded pixel.
    auto image = bitmapData->clone();
    const int32_t w = image->width, h = image->height;
    // Starts at 1 and stops short of the last row and column, so the border is never written into
    // the picture. The bounds on h and w keep the pixel writes inside it if the map is larger.
    for (int32_t row = 1; row <= h && row < map->heightInTiles - 1; ++row) {
        for (int32_t col = 1; col <= w && col < map->widthInTiles - 1; ++col) {
            uint32_t colour = 0;
            switch (map->getTile(col, row)) {
            case 1:
                colour = Reg::blue;
                break;
            case 2:
                colour = Reg::yellow;
                break;
            case 3:
                colour = Reg::pink;
                break;
            case YELLOW_GOAL:
                colour = Reg::goalYellow;
                break;
            case PINK_GOAL:
                colour = Reg::goalPink;
                break;
            case ERASED:
                colour = Reg::solidBlack;
                break;
            default:
                continue;
            }
            // Opaque, whatever the loaded alpha: the court reader takes any translucent pixel for a wall,
            // so an erased translucent wall would come back.
            image->setPixel32(col - 1, row - 1, colour);
        }
    }
    return image;
}

bool EditorState::isCourtName(const std::string& name) {
    static constexpr char suffix[] = ".png";
    constexpr std::size_t n = sizeof(suffix) - 1;
    // The length check must come first: the suffix comparison subtracts n from the size, which
    // would wrap round for a shorter name.
    if (name.size() < n || name.find('/') != std::string::npos) return false;
    // The cast to unsigned char is required, because tolower is undefined for negative values and
    // plain char may be signed.
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(name[name.size() - n + i])) != suffix[i]) return false;
    return true;
}

std::optional<std::string> EditorState::customCourtFile(const std::string& path, bool mayBeMissing) {
    const std::string& folder = customLevelsFolder;
    // The path must start with the folder and go on beyond it, so the folder itself is refused.
    // With the default folder, "assets/customLevels/My.PNG" passes, while
    // "assets/customLevels/a/b.png" fails the name check below on its separator.
    if (folder.empty() || path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0)
        return std::nullopt;
    // No separator in the name, so nothing outside the folder is reachable.
    const std::string name = path.substr(folder.size());
    if (!isCourtName(name)) return std::nullopt;
    const std::string file =
        folder.front() == '/' ? path : platform::FileSystem::executableDirectory() + path;
    if (platform::FileSystem::isRegularFileNotLink(file)) return file;
    // existsOrLink also reports directories and links, so a name taken by either is refused rather
    // than treated as free.
    if (mayBeMissing && !platform::FileSystem::existsOrLink(file)) return file;
    return std::nullopt;
}

int EditorState::removeStaleTemporaries() {
    const std::string& folder = customLevelsFolder;
    if (folder.empty()) return 0;
    const std::string dir =
        folder.front() == '/' ? folder : platform::FileSystem::executableDirectory() + folder;
    const auto names = platform::FileSystem::listDirectory(dir);
    if (!names) return 0;
    // A set, so several leftovers of one court lead to a single removal call for it.
    std::set<std::string> courts;
    for (const std::string& name : *names) {
        // "<court>.tmp…": the court it was written for is what comes before the last ".tmp".
        const std::size_t at = name.rfind(".tmp");
        // For "a.png.tmp12_3" the court is "a.png". The check after this allows a missing court,
        // since a first save that was cut short leaves a temporary with no court beside it.
        if (at == std::string::npos) continue;
        const std::string court = name.substr(0, at);
        if (customCourtFile(folder + court, true)) courts.insert(court);
    }
    // The file system knows the temporaries' exact pattern and which processes are gone.
    int removed = 0;
    for (const std::string& court : courts)
        removed += platform::FileSystem::removeStaleTemporaries(dir + court);
    return removed;
}

// Reads custom courts directly from disk. On a failed load the reason is stored first and the null
// picture then goes through levelDataOnLoad, which hands it to the match to refuse.
void EditorState::loadLevel() {
    auto file = customCourtFile(levelPath, false);
    if (!file) {
        PlayState::loadLevel();
        return;
    }
    platform::BitmapData::LoadFailure failure = platform::BitmapData::LoadFailure::NONE;
    auto content = platform::BitmapData::load(*file, &failure);
    courtUnreadable = platform::BitmapData::failureText(failure, *file);
    levelDataOnLoad(content);
}

bool EditorState::save() {
    auto image = courtImage();
    // A missing file is accepted here, so a court can be saved for the first time or after its
    // file has gone.
    auto file = customCourtFile(levelPath, true);
    if (image == nullptr || !file) return false;
    const std::vector<uint8_t> bytes = image->encodePNG();
    if (bytes.empty()) return false;
    // Through a temporary file renamed over the court, so a failed write leaves the old court whole.
    return platform::FileSystem::writeFile(*file, std::string(bytes.begin(), bytes.end()));
}

void EditorState::exitWithoutSaving() {
    if (firstLoad) {
        auto file = customCourtFile(levelPath, false);
        // The index steps back only when the file was really deleted; otherwise the court is still
        // there and the index stays.
        if (file && platform::FileSystem::deleteFile(*file)) levelIndex -= 1;
    }
    quit();
}

void EditorState::saveAndExit() {
    if (save()) {
        quit();
        return;
    }
    // The drawing stays on screen so nothing is lost; the menu stays open for another choice.
    if (headingText) headingText->set_text(NOT_SAVED);
}

// The menu entries hold the editor weakly, so a stored entry does not keep it alive and one called
// after it has gone does nothing.
void EditorState::pause() {
    std::weak_ptr<EditorState> weak = self();
    showPauseMenu({{"RESUME",
                    [weak] {
                        if (auto editor = weak.lock()) editor->resume();
                    }},
                   {"EXIT WITHOUT SAVING",
                    [weak] {
                        if (auto editor = weak.lock()) editor->exitWithoutSaving();
                    }},
                   {"SAVE AND EXIT", [weak] {
                        if (auto editor = weak.lock()) editor->saveAndExit();
                    }}});
}

// Works only while a shared pointer owns the editor, so it must not be called from the
// constructor.
std::shared_ptr<EditorState> EditorState::self() {
    return std::static_pointer_cast<EditorState>(shared_from_this());
}

// Anything that is not a yellow goal tile, null included, gives the pink colour.
uint32_t EditorState::goalColourOf(const std::shared_ptr<feather::FeObject>& tile) const {
    auto t = std::dynamic_pointer_cast<feather::FeTile>(tile);
    return (t && t->index == YELLOW_GOAL) ? Reg::goalYellow : Reg::goalPink;
}

void EditorState::spriteTouchGoalTile(const std::shared_ptr<feather::FeObject>& tile,
                                      const std::shared_ptr<feather::FeObject>& sprite) {
    if (sprite == nullptr) return;
    // Exact classes: computer birds and the other items take no part.
    if (typeid(*sprite) == typeid(Player))
        playerTouchGoalTile(tile, std::static_pointer_cast<Player>(sprite));
    else if (typeid(*sprite) == typeid(Ball))
        itemTouchGoalTile(tile, std::static_pointer_cast<Item>(std::static_pointer_cast<Ball>(sprite)));
}

void EditorState::itemTouchGoalTile(const std::shared_ptr<feather::FeObject>& tile,
                                    const std::shared_ptr<Item>& item) {
    // A carried ball is left to playerTouchGoalTile, which releases it first, so one carried into
    // a goal is not scored by both routes.
    if (item && item->owner.expired() && item->alive) scoreGoal(goalColourOf(tile), item, nullptr);
}

void EditorState::playerTouchGoalTile(const std::shared_ptr<feather::FeObject>& tile,
                                      const std::shared_ptr<Player>& bird) {
    if (bird == nullptr || bird->carrying == nullptr || bird->carrying->points == 0) return;
    // Held in a local because starting the pass may clear the bird's own pointer before the item
    // is scored.
    auto item = bird->carrying;
    if (bird->pass) bird->pass->start();
    scoreGoal(goalColourOf(tile), item, nullptr);
}

// The Goal parameter has no name because goals are tiles here, and both callers in this class pass
// null.
void EditorState::scoreGoal(uint32_t goalColour, const std::shared_ptr<Item>& item,
                            const std::shared_ptr<Goal>&) {
    if (item == nullptr) return;
    item->kill();
    resetBall();
    add(std::make_shared<StarEffect>(item->x, item->y, goalColour));
    if (FeG::camera) FeG::camera->shake(0.02, 0.2);
    if (crowdSound) crowdSound->set_volume(1);
    MatchSound::play("crowdCheer", 0.3);
}

// Limits the cursors after the match's own update, so movement made in this frame is corrected
// before it is drawn. With blocks of 10 and a map 400 by 300 at the origin, x stays within 0 to
// 382 and y within 4 to 276.
void EditorState::update(double elapsed) {
    PlayState::update(elapsed);
    if (map == nullptr || cursors == nullptr) return;
    const double bs = blockSize;
    for (int32_t i = 0; i < cursors->length; ++i) {
        auto cursor = cursors->members ? (*cursors->members)[static_cast<std::size_t>(i)] : nullptr;
        if (cursor == nullptr) continue;
        if (cursor->x < map->x) cursor->set_x(map->x);
        if (cursor->x > map->x + map->get_width() - bs - 8) cursor->set_x(map->x + map->get_width() - bs - 8);
        if (cursor->y < map->y + 4) cursor->set_y(map->y + 4);
        if (cursor->y > map->y + map->get_height() - 2 * bs - 4)
            cursor->set_y(map->y + map->get_height() - 2 * bs - 4);
    }
}

} // namespace game
