// Building the court from its image: the tile grid, the drawn and the path-planning maps, the outline,
// the score texts, and the goals, paddles and moving blocks found by their rectangles of colour.
#include "game/match/PlayState.h"

#include <algorithm>
#include <cmath>

#include "engine/core/base/FeG.h"
#include "engine/graphics/FeSpriteUtil.h"
#include "engine/graphics/frames/FeTileFrames.h"
#include "engine/math/FeMath.h"
#include "engine/math/FePoint.h"
#include "engine/objects/FeSprite.h"
#include "engine/text/FeText.h"
#include "engine/tile/FeTile.h"
#include "engine/tile/FeTilemap.h"
#include "engine/tweens/FeEase.h"
#include "engine/tweens/FeTween.h"
#include "engine/tweens/VarTween.h"
#include "game/match/Ball.h"
#include "game/match/Goal.h"
#include "game/match/Item.h"
#include "game/match/MatchLog.h"
#include "game/match/PongPaddle.h"
#include "platform/drawing/BitmapData.h"
#include "platform/files/FileSystem.h"

namespace game {

using feather::FeG;

namespace {

constexpr int32_t BORDER_TILE = 6;
constexpr int32_t GOAL_TILE = 8;
constexpr int32_t BREAKABLE_TILE = 9;

// The court's colour codes in the order they are tried; anything else is a wall.
int32_t tileForPixel(uint32_t c) {
    if (c == Reg::solidBlack) return 0;
    if (c == Reg::goalYellow) return GOAL_TILE;
    if (c == Reg::goalPink) return GOAL_TILE;
    if (c == Reg::red) return BREAKABLE_TILE;
    if (c == Reg::yellow) return 2;
    if (c == Reg::pink) return 3;
    if (c == 0xFFFF0000u) return 7;
    if (c == Reg::darkBlue) return 0;
    if (c == Reg::verticalOrange) return 0;
    if (c == Reg::verticalPink) return 0;
    return 1;
}

std::shared_ptr<feather::FeTileFrames> cutTileSheet(double size) {
    feather::FePoint tile(size, size), spacing(1, 1), border(1, 1);
    return feather::FeTileFrames::fromBitmapAddSpacesAndBorders(std::string(PlayState::TILE_SHEET), &tile,
                                                                &spacing, &border);
}

// Courts are read by path, and the path comes from outside (a court list, a career folder): it is
// taken only when it stays inside the assets folder beside the executable.
std::optional<std::string> courtFile(const std::string& levelPath) {
    const std::string prefix = "assets/";
    if (levelPath.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    return platform::FileSystem::resolveInside(platform::FileSystem::executableDirectory() + prefix,
                                               levelPath.substr(prefix.size()));
}

} // namespace

void PlayState::loadLevel() {
    std::shared_ptr<platform::BitmapData> content;
    if (auto file = courtFile(levelPath)) {
        platform::BitmapData::LoadFailure failure = platform::BitmapData::LoadFailure::NONE;
        content = platform::BitmapData::load(*file, &failure);
        courtUnreadable = platform::BitmapData::failureText(failure, *file);
    } else {
        courtUnreadable = "its path leaves the assets folder";
    }
    levelDataOnLoad(content);
}

bool PlayState::courtFits(const platform::BitmapData& picture) {
    return picture.width <= MAX_COURT_WIDTH && picture.height <= MAX_COURT_HEIGHT;
}

void PlayState::levelDataOnLoad(const std::shared_ptr<platform::BitmapData>& content) {
    if (!content) {
        MatchLog::warn("Cannot read the court image \"" + levelPath + "\"" +
                       (courtUnreadable.empty() ? std::string() : " (" + courtUnreadable + ")") +
                       "; back to the court selection");
        quit(std::nullopt);
        return;
    }
    if (!courtFits(*content)) {
        MatchLog::warn("The court image \"" + levelPath + "\" is " + std::to_string(content->width) + " by " +
                       std::to_string(content->height) + " cells, more than " +
                       std::to_string(MAX_COURT_WIDTH) + " by " + std::to_string(MAX_COURT_HEIGHT) +
                       "; back to the court selection");
        quit(std::nullopt);
        return;
    }
    bitmapData = content;
    generateLevel();
}

void PlayState::generateLevel() {
    if (!bitmapData) return;
    // Every tile value of a court needs its frame; without the sheet no wall would stand.
    auto frames = cutTileSheet(blockSize);
    if (!frames || frames->get_numFrames() <= BREAKABLE_TILE) {
        MatchLog::warn(std::string("The tile sheet \"") + TILE_SHEET +
                       "\" is missing; back to the court selection");
        quit(std::nullopt);
        return;
    }
    map = std::make_shared<feather::FeTilemap>();
    add(map);

    const int32_t w = bitmapData->width;
    const int32_t h = bitmapData->height;
    Grid grid(static_cast<std::size_t>(h + 2),
              std::vector<int32_t>(static_cast<std::size_t>(w + 2), BORDER_TILE));
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            grid[static_cast<std::size_t>(y + 1)][static_cast<std::size_t>(x + 1)] =
                tileForPixel(bitmapData->getPixel32(x, y));

    map->loadMapFrom2DArray(grid, frames, blockSize, blockSize, std::nullopt, 0, 1, 1);
    const double W = FeG::width;
    const double H = FeG::height;
    map->x = (W - map->width) * 0.5;
    map->y = (H - map->height) * 0.5 + H * 0.02;

    // The 4-pixel line along the court's inner edge, on a transparent picture of the whole game area.
    auto outline = std::make_shared<feather::FeSprite>(0, 0);
    outline->makeGraphic(FeG::width, FeG::height, OUTLINE_BACKGROUND);
    feather::LineStyle line;
    line.color = outlineColour;
    line.thickness = 4.0;
    feather::FeSpriteUtil::drawRect(*outline, map->x + blockSize, map->y + blockSize,
                                    map->width - 2.0 * blockSize, map->height - 2.0 * blockSize,
                                    OUTLINE_BACKGROUND, &line);
    add(outline);

    score1Text = std::make_shared<feather::FeText>(W * 0.5 - 40 - 25, map->y - 44, 50, std::string("0"));
    score2Text = std::make_shared<feather::FeText>(W * 0.5 + 40 - 25, map->y - 44, 50, std::string("0"));
    score1Text->setFormat(std::string("assets/fonts/Geomanist-Ultra.otf"), 56, Reg::yellow,
                          std::string("right"));
    score2Text->setFormat(std::string("assets/fonts/Geomanist-Ultra.otf"), 56, Reg::pink,
                          std::string("left"));
    add(score1Text);
    add(score2Text);

    generateAIMap(grid);

    std::weak_ptr<PlayState> weak = std::static_pointer_cast<PlayState>(shared_from_this());
    map->setTileProperties(
        BREAKABLE_TILE, feather::FeObject::ANY,
        [weak](const std::shared_ptr<feather::FeObject>& tile,
               const std::shared_ptr<feather::FeObject>& ball) {
            if (auto self = weak.lock()) self->ballTouchBreakable(tile, ball);
        },
        feather::FeBasicClass::of<Ball>(), 1);
    map->setTileProperties(GOAL_TILE, feather::FeObject::NONE, nullptr, feather::FeBasicClass(), 1);

    generateNonTileAreas();
    instructionsOverlay();
}

void PlayState::generateAIMap(const Grid& grid) {
    aiMap = std::make_shared<feather::FeTilemap>();
    aiMap->loadMapFrom2DArray(grid, cutTileSheet(15), blockSize, blockSize, std::nullopt, 0, 1, 1);
    // Laid exactly over the drawn court: a grid shifted from it has computer birds plan their paths
    // through the real walls and push against them without end.
    aiMap->x = map ? map->x : (FeG::width - aiMap->width) * 0.5;
    aiMap->y = map ? map->y : (FeG::height - aiMap->height) * 0.5 + FeG::height * 0.02;
    aiMap->setTileProperties(GOAL_TILE, feather::FeObject::NONE, nullptr, feather::FeBasicClass(), 1);
}

void PlayState::generateNonTileAreas() {
    if (!bitmapData) return;
    for (int32_t y = 0; y < bitmapData->height; ++y) {
        for (int32_t x = 0; x < bitmapData->width; ++x) {
            const uint32_t c = bitmapData->getPixel32(x, y);
            if (c == Reg::solidBlack) continue;
            const bool goal = c == Reg::goalYellow || c == Reg::goalPink;
            const bool paddle = c == Reg::darkBlue;
            const bool vertical = c == Reg::verticalOrange || c == Reg::verticalPink;
            if (!goal && !paddle && !vertical) continue;

            const int32_t height = findHeight(*bitmapData, x, y + 1, c) + 1;
            const int32_t width = findSmallestWidth(*bitmapData, x, y, height, c) + 1;
            const double X = map->x + blockSize * x + blockSize;
            const double Y = map->y + blockSize * y + blockSize;
            if (goal)
                addGoalBlock(X, Y, blockSize * width, blockSize * height, c);
            else if (paddle)
                addPongBlock(X, Y, blockSize * width, blockSize * height, c);
            else
                addVerticalBlock(X, Y, blockSize * width, blockSize * height, c);
            markPixelsTransparent(*bitmapData, x, y, width, height, Reg::solidBlack);
        }
    }
}

// Loops where the measurement is a chain of one-pixel steps: a tall court must not deepen the stack.
int32_t PlayState::findHeight(const platform::BitmapData& bitmap, int32_t x, int32_t y, uint32_t colour) {
    int32_t n = 0;
    while (y + n < bitmap.height && bitmap.getPixel32(x, y + n) == colour)
        ++n;
    return n;
}

int32_t PlayState::findWidth(const platform::BitmapData& bitmap, int32_t x, int32_t y, uint32_t colour) {
    int32_t n = 0;
    while (x + n < bitmap.width && bitmap.getPixel32(x + n, y) == colour)
        ++n;
    return n;
}

int32_t PlayState::findSmallestWidth(const platform::BitmapData& bitmap, int32_t x, int32_t y, int32_t height,
                                     uint32_t colour) {
    int32_t smallest = bitmap.width;
    for (int32_t i = y; i < y + height; ++i)
        smallest = std::min(smallest, findWidth(bitmap, x + 1, i, colour));
    return smallest;
}

void PlayState::markPixelsTransparent(platform::BitmapData& bitmap, int32_t x, int32_t y, int32_t width,
                                      int32_t height, uint32_t colour) {
    for (int32_t row = y; row < y + height; ++row)
        for (int32_t col = x; col < x + width; ++col)
            bitmap.setPixel32(col, row, colour);
}

void PlayState::addBlock(double x, double y, int32_t width, int32_t height, uint32_t colour) {
    auto block = std::make_shared<feather::FeSprite>(std::floor(x), std::floor(y));
    block->makeGraphic(width, height, colour);
    block->immovable = true;
    blocks->add(block);
}

void PlayState::addGoalBlock(double x, double y, int32_t width, int32_t height, uint32_t colour) {
    auto goal = std::make_shared<Goal>(std::floor(x), std::floor(y), colour);
    goal->makeGraphic(width, height, colour);
    goals->add(goal);
}

void PlayState::addPongBlock(double x, double y, int32_t width, int32_t height, uint32_t colour) {
    auto paddle = std::make_shared<PongPaddle>(std::floor(x), std::floor(y));
    paddle->makeGraphic(width, height, colour, true);
    paddle->immovable = true;
    paddle->items = items;
    paddle->players = players;
    paddle->map = map;
    pongBlocks->add(paddle);
}

void PlayState::addVerticalBlock(double x, double y, int32_t width, int32_t height, uint32_t colour) {
    auto block = std::make_shared<feather::FeSprite>(std::floor(x), std::floor(y));
    block->makeGraphic(width, height, colour);
    block->immovable = true;
    const double travel = map->height - block->height;
    const double target = colour == Reg::verticalOrange ? y - travel : y + travel;
    feather::FeTweenOptions options;
    options.ease = feather::FeEase::quadInOut;
    options.type = feather::FeTween::PINGPONG;
    feather::FeTween::tween(block, nlohmann::ordered_json{{"y", target}}, 4.0, options);
    blocks->add(block);
}

bool PlayState::isCollideable(int32_t tile) {
    return tile == 3 || tile == 4 || tile == 5;
}

std::vector<PlayState::NeighbourTile> PlayState::getNeighbourTiles(int32_t row, int32_t col,
                                                                   const Grid& grid) {
    std::vector<NeighbourTile> result;
    const int32_t rows = static_cast<int32_t>(grid.size());
    const int32_t cols = grid.empty() ? 0 : static_cast<int32_t>(grid[0].size());
    for (int32_t r = std::max(row - 1, 0); r < std::min(row + 2, rows); ++r) {
        const auto& line = grid[static_cast<std::size_t>(r)];
        for (int32_t c = std::max(col - 1, 0); c < std::min(col + 2, cols); ++c) {
            if (r == row && c == col) continue;
            // A ragged grid has no cell there: nothing to list.
            if (c >= static_cast<int32_t>(line.size())) continue;
            const int32_t v = line[static_cast<std::size_t>(c)];
            if (v == 0) result.push_back({r, c, v});
        }
    }
    return result;
}

void PlayState::addAIBlockedAreas(Grid& grid) {
    const int32_t rows = static_cast<int32_t>(grid.size());
    for (int32_t r = 1; r < rows - 1; ++r) {
        const int32_t cols = static_cast<int32_t>(grid[static_cast<std::size_t>(r)].size());
        for (int32_t c = 1; c < cols - 1; ++c) {
            if (!isCollideable(grid[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)])) continue;
            for (const auto& n : getNeighbourTiles(r, c, grid))
                if (n.index == 0) grid[static_cast<std::size_t>(n.row)][static_cast<std::size_t>(n.col)] = 7;
        }
    }
}

void PlayState::ballTouchBreakable(const std::shared_ptr<feather::FeObject>& tile,
                                   const std::shared_ptr<feather::FeObject>& ball) {
    // A shot prediction's ball runs against the real court and must leave it as it is.
    if (auto item = std::dynamic_pointer_cast<Item>(ball); item && item->simulated) return;
    auto t = std::dynamic_pointer_cast<feather::FeTile>(tile);
    if (!t || !map || map->widthInTiles <= 0 || blockSize <= 0) return;
    const int64_t col = t->mapIndex % map->widthInTiles;
    const int64_t row = t->mapIndex / map->widthInTiles;
    // The window is six by six cells counted from the tile's place on screen, three columns left of it
    // to two right and six rows up to one up: on a court of 120 by 64 that is the touched cell's column
    // to five right of it, and two rows above it to three below.
    const int64_t c = feather::FeMath::toInt(t->x / blockSize);
    const int64_t r = feather::FeMath::toInt(t->y / blockSize);
    int64_t left = c - 3, top = r - 6;
    // Other sizes place the court elsewhere on screen, and there the window may miss the touched cell
    // altogether (the courts of 104 by 58): it is then laid over the cell as a court of 120 by 64 lays it,
    // so the ball still breaks what it touched.
    if (col < left || col > left + 5 || row < top || row > top + 5) {
        left = col;
        top = row - 2;
    }
    for (int64_t i = left; i <= left + 5; ++i) {
        for (int64_t j = top; j <= top + 5; ++j) {
            if (i < 0 || j < 0 || i >= map->widthInTiles || j >= map->heightInTiles) continue;
            const auto x = static_cast<int32_t>(i), y = static_cast<int32_t>(j);
            if (map->getTile(x, y) == BREAKABLE_TILE) map->setTile(x, y, 0, true);
        }
    }
}

} // namespace game
