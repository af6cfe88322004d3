#include "engine/tile/FeBaseTilemap.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>

#include "engine/core/base/FeError.h"
#include "engine/core/base/FeG.h"
#include "engine/core/base/FeTypedGroupBase.h"
#include "engine/graphics/FeAssets.h"
#include "engine/graphics/FeGraphic.h"
#include "engine/math/FeMath.h"
#include "engine/math/FeRandom.h"
#include "engine/math/FeRect.h"
#include "engine/math/FeStringUtil.h"
#include "engine/objects/FeCamera.h"
#include "platform/files/Assets.h"

namespace feather {

namespace {

// The integer at the start of a cell's text: hexadecimal after "0x", else decimal with optional
// leading white space and sign, saturated to 32 bits. Nothing when no number starts the text.
std::optional<int32_t> parseCellInt(const std::string& text) {
    std::size_t i = 0;
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        uint32_t value = 0;
        for (i = 2; i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])); ++i) {
            const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
            value = value * 16u + static_cast<uint32_t>(c <= '9' ? c - '0' : c - 'a' + 10);
        }
        return static_cast<int32_t>(value);
    }
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
    int64_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), int64_t{INT32_MAX} + 1);
    if (negative) value = -value;
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Lines of the map text: a CR LF, CR or LF together with the spaces and tabs around it separates two
// lines; blank-free spaces elsewhere stay, and empty lines are dropped.
std::vector<std::string> splitMapLines(const std::string& text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size();
        if (!end && text[i] != '\r' && text[i] != '\n') continue;
        pieces.push_back(text.substr(start, i - start));
        if (!end && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    std::vector<std::string> lines;
    for (std::size_t p = 0; p < pieces.size(); ++p) {
        std::string& line = pieces[p];
        if (p > 0)
            line.erase(0, static_cast<std::size_t>(std::find_if_not(line.begin(), line.end(), isBlank) -
                                                   line.begin()));
        if (p + 1 < pieces.size())
            while (!line.empty() && isBlank(line.back()))
                line.pop_back();
        if (!line.empty()) lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace

FeBaseTilemap::FeBaseTilemap() : FeObject(0, 0, 0, 0) {
    featherType = 3;
    set_immovable(true);
    set_moves(false);
}

FeBaseTilemap::~FeBaseTilemap() {
    // The tiles observe this map; they must not outlive it with a dangling back reference.
    for (auto& tile : _tileObjects)
        if (tile != nullptr) tile->destroy();
}

void FeBaseTilemap::destroy() {
    _data = nullptr;
    FeObject::destroy();
}

// Hooks.

void FeBaseTilemap::updateTile(int32_t) {
    throw Error("updateTile must be implemented");
}
void FeBaseTilemap::cacheGraphics(int32_t, int32_t, const FeTileGraphic&) {
    throw Error("cacheGraphics must be implemented");
}
void FeBaseTilemap::initTileObjects() {
    throw Error("initTileObjects must be implemented");
}
void FeBaseTilemap::updateMap() {
    throw Error("updateMap must be implemented");
}
void FeBaseTilemap::computeDimensions() {
    throw Error("computeDimensions must be implemented");
}
int32_t FeBaseTilemap::getTileIndexByCoords(FePoint*) {
    throw Error("getTileIndexByCoords must be implemented");
}
FePoint* FeBaseTilemap::getTileCoordsByIndex(int32_t, bool) {
    throw Error("getTileCoordsByIndex must be implemented");
}
bool FeBaseTilemap::ray(FePoint*, FePoint*, FePoint*, double) {
    throw Error("ray must be implemented");
}
bool FeBaseTilemap::overlapsWithCallback(const std::shared_ptr<FeObject>&, const FeObjectPairCallback&, bool,
                                         FePoint*) {
    throw Error("overlapsWithCallback must be implemented");
}
void FeBaseTilemap::setDirty(bool) {
    throw Error("setDirty must be implemented");
}

// Loading.

FeBaseTilemap* FeBaseTilemap::loadMapFromCSV(const std::string& MapData, const FeTileGraphic& TileGraphic,
                                             int32_t TileWidth, int32_t TileHeight,
                                             std::optional<FeTilemapAutoTiling> AutoTile,
                                             int32_t StartingIndex, int32_t DrawIndex, int32_t CollideIndex) {
    std::string text = MapData;
    if (platform::Assets::exists(MapData)) {
        if (auto asset = platform::Assets::getText(MapData)) text = *asset;
    }
    const std::vector<std::string> lines = splitMapLines(text);
    // Parsed aside and taken over only when every cell reads, so a bad cell leaves the map as it was.
    auto data = std::make_shared<std::vector<int32_t>>();
    const int32_t height = static_cast<int32_t>(lines.size());
    int32_t width = 0;
    std::vector<std::string> cells;
    for (int32_t row = 0; row < height; ++row) {
        std::string line = lines[static_cast<std::size_t>(row)];
        if (!line.empty() && line.back() == ',') line.pop_back();
        cells.clear();
        std::size_t start = 0;
        while (true) {
            const std::size_t comma = line.find(',', start);
            cells.push_back(
                line.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        if (width == 0) width = static_cast<int32_t>(cells.size());
        for (int32_t column = 0; column < width; ++column) {
            const bool present = static_cast<std::size_t>(column) < cells.size();
            std::optional<int32_t> value;
            if (present) value = parseCellInt(cells[static_cast<std::size_t>(column)]);
            if (!value) {
                throw Error("String in row " + std::to_string(row) + ", column " + std::to_string(column) +
                            " is not a valid integer: \"" +
                            (present ? cells[static_cast<std::size_t>(column)] : std::string("null")) + "\"");
            }
            data->push_back(std::max(*value, 0));
        }
    }
    _data = data;
    heightInTiles = height;
    widthInTiles = width;
    loadMapHelper(TileGraphic, TileWidth, TileHeight, AutoTile, StartingIndex, DrawIndex, CollideIndex);
    return this;
}

FeBaseTilemap* FeBaseTilemap::loadMapFromArray(const std::vector<int32_t>& MapData, int32_t WidthInTiles,
                                               int32_t HeightInTiles, const FeTileGraphic& TileGraphic,
                                               int32_t TileWidth, int32_t TileHeight,
                                               std::optional<FeTilemapAutoTiling> AutoTile,
                                               int32_t StartingIndex, int32_t DrawIndex,
                                               int32_t CollideIndex) {
    widthInTiles = WidthInTiles;
    heightInTiles = HeightInTiles;
    _data = std::make_shared<std::vector<int32_t>>(MapData);
    loadMapHelper(TileGraphic, TileWidth, TileHeight, AutoTile, StartingIndex, DrawIndex, CollideIndex);
    return this;
}

FeBaseTilemap* FeBaseTilemap::loadMapFrom2DArray(const std::vector<std::vector<int32_t>>& MapData,
                                                 const FeTileGraphic& TileGraphic, int32_t TileWidth,
                                                 int32_t TileHeight,
                                                 std::optional<FeTilemapAutoTiling> AutoTile,
                                                 int32_t StartingIndex, int32_t DrawIndex,
                                                 int32_t CollideIndex) {
    // No rows is an empty map rather than a read of a first row that is not there.
    widthInTiles = MapData.empty() ? 0 : static_cast<int32_t>(MapData.front().size());
    heightInTiles = static_cast<int32_t>(MapData.size());
    auto data = std::make_shared<std::vector<int32_t>>();
    for (const auto& row : MapData)
        data->insert(data->end(), row.begin(), row.end());
    _data = data;
    loadMapHelper(TileGraphic, TileWidth, TileHeight, AutoTile, StartingIndex, DrawIndex, CollideIndex);
    return this;
}

FeBaseTilemap* FeBaseTilemap::loadMapFromGraphic(const FeTileGraphic& MapGraphic, bool Invert, int32_t Scale,
                                                 std::vector<int32_t>* ColorMap,
                                                 const FeTileGraphic& TileGraphic, int32_t TileWidth,
                                                 int32_t TileHeight,
                                                 std::optional<FeTilemapAutoTiling> AutoTile,
                                                 int32_t StartingIndex, int32_t DrawIndex,
                                                 int32_t CollideIndex) {
    const auto bitmap = FeAssets::resolveBitmapData(toGraphicSource(MapGraphic));
    if (bitmap == nullptr) return this;
    return loadMapFromCSV(FeStringUtil::bitmapToCSV(bitmap, Invert, Scale, ColorMap), TileGraphic, TileWidth,
                          TileHeight, AutoTile, StartingIndex, DrawIndex, CollideIndex);
}

void FeBaseTilemap::loadMapHelper(const FeTileGraphic& TileGraphic, int32_t TileWidth, int32_t TileHeight,
                                  std::optional<FeTilemapAutoTiling> AutoTile, int32_t StartingIndex,
                                  int32_t DrawIndex, int32_t CollideIndex) {
    if (_data == nullptr) _data = std::make_shared<std::vector<int32_t>>();
    totalTiles = static_cast<int32_t>(_data->size());
    auto_ = AutoTile.value_or(FeTilemapAutoTiling::OFF);
    _startingIndex = StartingIndex <= 0 ? 0 : StartingIndex;
    if (auto_ != FeTilemapAutoTiling::OFF) {
        _startingIndex = 1;
        DrawIndex = 1;
        CollideIndex = 1;
    }
    _drawIndex = DrawIndex;
    _collideIndex = CollideIndex;
    applyAutoTile();
    applyCustomRemap();
    randomizeIndices();
    cacheGraphics(TileWidth, TileHeight, TileGraphic);
    postGraphicLoad();
}

void FeBaseTilemap::postGraphicLoad() {
    initTileObjects();
    computeDimensions();
    updateMap();
}

// Auto-tiling, remapping, random indices.

void FeBaseTilemap::applyAutoTile() {
    if (auto_ == FeTilemapAutoTiling::OFF) return;
    for (int32_t i = 0; i < totalTiles; ++i)
        autoTile(i);
}

void FeBaseTilemap::autoTile(int32_t Index) {
    if (_data == nullptr || Index < 0 || static_cast<std::size_t>(Index) >= _data->size()) return;
    auto& data = *_data;
    if (data[static_cast<std::size_t>(Index)] == 0) return;
    const int64_t w = widthInTiles;
    if (w <= 0) return;
    const int64_t i = Index;
    const int64_t column = i % w;
    int32_t value = 0;
    if (i - w < 0 || cellAt(i - w) > 0) value += 1;
    if (column < w - 1) {
        if (cellAt(i + 1) > 0) value += 2;
    } else {
        value += 2;
    }
    if (i + w >= totalTiles || cellAt(i + w) > 0) value += 4;
    if (column == 0 || cellAt(i - 1) > 0) value += 8;
    if (auto_ == FeTilemapAutoTiling::ALT && value == 15) {
        if (column > 0 && i + w < totalTiles && cellAt(i + w - 1) <= 0) value = 1;
        if (column > 0 && i - w >= 0 && cellAt(i - w - 1) <= 0) value = 2;
        if (column < w - 1 && i - w >= 0 && cellAt(i - w + 1) <= 0) value = 4;
        if (column < w - 1 && i + w < totalTiles && cellAt(i + w + 1) <= 0) value = 8;
    }
    data[static_cast<std::size_t>(i)] = value + 1;
}

void FeBaseTilemap::setCustomTileMappings(std::optional<std::vector<int32_t>> Mappings,
                                          std::optional<std::vector<int32_t>> RandomIndices,
                                          std::optional<std::vector<std::vector<int32_t>>> RandomChoices,
                                          std::function<double()> RandomLambda) {
    customTileRemap = std::move(Mappings);
    _randomIndices = std::move(RandomIndices);
    _randomChoices = std::move(RandomChoices);
    _randomLambda = std::move(RandomLambda);
    if (_randomIndices && (!_randomChoices || _randomChoices->empty())) {
        throw Error(
            "You must provide valid 'randomChoices' if you wish to randomize tilemap indicies, please "
            "read documentation of 'setCustomTileMappings' function.");
    }
}

void FeBaseTilemap::applyCustomRemap() {
    if (!customTileRemap || _data == nullptr) return;
    const auto& table = *customTileRemap;
    const auto n = std::min<std::size_t>(static_cast<std::size_t>(std::max(totalTiles, 0)), _data->size());
    for (std::size_t i = 0; i < n; ++i) {
        int32_t& cell = (*_data)[i];
        if (static_cast<int64_t>(cell) < static_cast<int64_t>(table.size()))
            cell = cell < 0 ? 0 : table[static_cast<std::size_t>(cell)];
    }
}

void FeBaseTilemap::randomizeIndices() {
    if (!_randomIndices || _data == nullptr) return;
    std::function<double()> random = _randomLambda;
    if (!random) random = [] { return FeG::random != nullptr ? FeG::random->_float() : 0.0; };
    const auto& indices = *_randomIndices;
    const auto n = std::min<std::size_t>(static_cast<std::size_t>(std::max(totalTiles, 0)), _data->size());
    for (std::size_t i = 0; i < n; ++i) {
        const int32_t old = (*_data)[i];
        int32_t replacement = old;
        for (std::size_t j = 0; j < indices.size(); ++j) {
            if (indices[j] != old) continue;
            // A match without a list of choices is outside what the tables describe: the cell stays.
            if (!_randomChoices || j >= _randomChoices->size()) continue;
            const auto& choices = (*_randomChoices)[j];
            const int32_t k = FeMath::toInt(static_cast<double>(choices.size()) * random());
            replacement = k >= 0 && static_cast<std::size_t>(k) < choices.size()
                              ? choices[static_cast<std::size_t>(k)]
                              : 0;
        }
        (*_data)[i] = replacement;
    }
}

// Cells.

int32_t FeBaseTilemap::getTile(int32_t X, int32_t Y) {
    return cellAt(static_cast<int64_t>(Y) * widthInTiles + X);
}

int32_t FeBaseTilemap::getTileByIndex(int32_t Index) {
    return cellAt(Index);
}

bool FeBaseTilemap::setTile(int32_t X, int32_t Y, int32_t Tile, bool UpdateGraphics) {
    if (X >= widthInTiles || Y >= heightInTiles) return false;
    const int64_t index = static_cast<int64_t>(Y) * widthInTiles + X;
    // A negative row (or a column far enough left) addresses no cell at all.
    if (index < 0 || index > INT32_MAX) return false;
    return setTileByIndex(static_cast<int32_t>(index), Tile, UpdateGraphics);
}

bool FeBaseTilemap::setTileByIndex(int32_t Index, int32_t Tile, bool UpdateGraphics) {
    if (_data == nullptr || Index < 0 || static_cast<std::size_t>(Index) >= _data->size()) return false;
    (*_data)[static_cast<std::size_t>(Index)] = Tile;
    if (!UpdateGraphics) return true;
    setDirty();
    if (auto_ == FeTilemapAutoTiling::OFF || widthInTiles <= 0) {
        updateTile(cellAt(Index));
        return true;
    }
    const int32_t firstRow = Index / widthInTiles - 1;
    const int32_t firstColumn = Index % widthInTiles - 1;
    for (int32_t row = firstRow; row < firstRow + 3; ++row) {
        for (int32_t column = firstColumn; column < firstColumn + 3; ++column) {
            if (row < 0 || row >= heightInTiles || column < 0 || column >= widthInTiles) continue;
            const int32_t i = row * widthInTiles + column;
            autoTile(i);
            updateTile(cellAt(i));
        }
    }
    return true;
}

std::shared_ptr<std::vector<int32_t>> FeBaseTilemap::getData(bool Simple) {
    if (!Simple) return _data;
    auto simple = std::make_shared<std::vector<int32_t>>();
    if (_data == nullptr) return simple;
    simple->reserve(_data->size());
    for (int32_t tileIndex : *_data) {
        const FeTile* tile = tileObjectFor(tileIndex);
        simple->push_back(tile != nullptr && tile->allowCollisions > 0 ? 1 : 0);
    }
    return simple;
}

// Tile types.

int32_t FeBaseTilemap::getTileCollisions(int32_t Index) {
    const FeTile* tile = tileObjectFor(Index);
    return tile != nullptr ? tile->allowCollisions : 0;
}

std::optional<std::vector<int32_t>> FeBaseTilemap::getTileInstances(int32_t Index) {
    std::optional<std::vector<int32_t>> result;
    const int64_t n = static_cast<int64_t>(widthInTiles) * heightInTiles;
    for (int64_t i = 0; i < n; ++i) {
        if (cellAt(i) != Index) continue;
        if (!result) result.emplace();
        result->push_back(static_cast<int32_t>(i));
    }
    return result;
}

void FeBaseTilemap::setTileProperties(int32_t Tile, int32_t AllowCollisions, Callback CallbackFunction,
                                      FeBasicClass CallbackFilter, int32_t Range) {
    if (Range <= 0) Range = 1;
    const int64_t maximum = static_cast<int64_t>(_tileObjects.size());
    const int64_t last = static_cast<int64_t>(Tile) + Range;
    if (last > maximum) {
        throw Error("Index " + std::to_string(last) + " exceeds the maximum tile index of " +
                    std::to_string(maximum) + ". Please verfiy the Tile (" + std::to_string(Tile) +
                    ") and Range (" + std::to_string(Range) + ") parameters.");
    }
    // No tile object has a negative index: such a call is refused whole.
    if (Tile < 0) return;
    for (int64_t i = Tile; i < last; ++i) {
        FeTile* tile = _tileObjects[static_cast<std::size_t>(i)].get();
        if (tile == nullptr) continue;
        tile->set_allowCollisions(AllowCollisions);
        tile->callbackFunction = CallbackFunction;
        tile->filter = CallbackFilter;
    }
}

bool FeBaseTilemap::tileAtPointAllowsCollisions(FePoint* Point) {
    const int32_t index = getTileIndexByCoords(Point);
    if (_data == nullptr || index < 0 || static_cast<std::size_t>(index) >= _data->size()) return false;
    const FeTile* tile = tileObjectFor(cellAt(index));
    return tile != nullptr && tile->allowCollisions > 0;
}

// Overlap queries.

bool FeBaseTilemap::overlaps(const std::shared_ptr<FeBasic>& ObjectOrGroup, bool InScreenSpace,
                             const std::shared_ptr<FeCamera>& Camera) {
    if (auto group = FeTypedGroupBase::resolveGroup(ObjectOrGroup)) {
        return FeTypedGroupBase::overlaps(
            [this](const std::shared_ptr<FeBasic>& member, double X, double Y, bool inScreen,
                   const std::shared_ptr<FeCamera>& camera) {
                return tilemapOverlapsCallback(member, X, Y, inScreen, camera);
            },
            group, 0, 0, InScreenSpace, Camera);
    }
    if (ObjectOrGroup != nullptr && (ObjectOrGroup->featherType == 1 || ObjectOrGroup->featherType == 3)) {
        auto object = std::dynamic_pointer_cast<FeObject>(ObjectOrGroup);
        return object != nullptr && overlapsWithCallback(object, nullptr, false, nullptr);
    }
    return false;
}

bool FeBaseTilemap::overlapsAt(double X, double Y, const std::shared_ptr<FeBasic>& ObjectOrGroup,
                               bool InScreenSpace, const std::shared_ptr<FeCamera>& Camera) {
    if (auto group = FeTypedGroupBase::resolveGroup(ObjectOrGroup)) {
        return FeTypedGroupBase::overlaps(
            [this](const std::shared_ptr<FeBasic>& member, double mx, double my, bool inScreen,
                   const std::shared_ptr<FeCamera>& camera) {
                return tilemapOverlapsAtCallback(member, mx, my, inScreen, camera);
            },
            group, X, Y, InScreenSpace, Camera);
    }
    if (ObjectOrGroup != nullptr && (ObjectOrGroup->featherType == 1 || ObjectOrGroup->featherType == 3)) {
        auto object = std::dynamic_pointer_cast<FeObject>(ObjectOrGroup);
        if (object == nullptr || _point == nullptr) return false;
        _point->set(X, Y);
        return overlapsWithCallback(object, nullptr, false, _point);
    }
    return false;
}

bool FeBaseTilemap::overlapsPoint(FePoint* Point, bool InScreenSpace,
                                  const std::shared_ptr<FeCamera>& Camera) {
    if (InScreenSpace) {
        const auto& camera = Camera != nullptr ? Camera : FeG::camera;
        if (camera != nullptr && camera->scroll != nullptr)
            Point->subtract(camera->scroll->x, camera->scroll->y);
    }
    return tileAtPointAllowsCollisions(Point);
}

bool FeBaseTilemap::tilemapOverlapsCallback(const std::shared_ptr<FeBasic>& ObjectOrGroup, double, double,
                                            bool InScreenSpace, const std::shared_ptr<FeCamera>& Camera) {
    if (ObjectOrGroup != nullptr && (ObjectOrGroup->featherType == 1 || ObjectOrGroup->featherType == 3)) {
        auto object = std::dynamic_pointer_cast<FeObject>(ObjectOrGroup);
        return object != nullptr && overlapsWithCallback(object, nullptr, false, nullptr);
    }
    return overlaps(ObjectOrGroup, InScreenSpace, Camera);
}

bool FeBaseTilemap::tilemapOverlapsAtCallback(const std::shared_ptr<FeBasic>& ObjectOrGroup, double X,
                                              double Y, bool InScreenSpace,
                                              const std::shared_ptr<FeCamera>& Camera) {
    if (ObjectOrGroup != nullptr && (ObjectOrGroup->featherType == 1 || ObjectOrGroup->featherType == 3)) {
        auto object = std::dynamic_pointer_cast<FeObject>(ObjectOrGroup);
        if (object == nullptr || _point == nullptr) return false;
        _point->set(X, Y);
        return overlapsWithCallback(object, nullptr, false, _point);
    }
    return overlapsAt(X, Y, ObjectOrGroup, InScreenSpace, Camera);
}

FeRect* FeBaseTilemap::getBounds(FeRect* Bounds) {
    if (Bounds == nullptr) Bounds = FeRect::get(0, 0, 0, 0);
    return Bounds->set(x, y, get_width(), get_height());
}

// Path finding.

bool FeBaseTilemap::cellIsWall(int32_t Cell) const {
    const FeTile* tile = tileObjectFor(cellAt(Cell));
    return tile != nullptr && tile->allowCollisions != 0;
}

std::optional<FePointList> FeBaseTilemap::findPath(FePoint* Start, FePoint* End, bool Simplify,
                                                   bool RaySimplify, int32_t DiagonalPolicy) {
    FePointList result;
    if (!findPath(Start, End, result, Simplify, RaySimplify, DiagonalPolicy)) return std::nullopt;
    return result;
}

bool FeBaseTilemap::findPath(FePoint* Start, FePoint* End, FePointList& Into, bool Simplify, bool RaySimplify,
                             int32_t DiagonalPolicy) {
    Into.clear();
    const double startX = Start->x, startY = Start->y, endX = End->x, endY = End->y;
    Start->putWeak();
    End->putWeak();
    if (_point == nullptr || _data == nullptr) return false;
    // A point off the map would otherwise name a cell of another row or outside the data.
    const double right = x + get_width(), bottom = y + get_height();
    auto onMap = [&](double px, double py) { return px >= x && px < right && py >= y && py < bottom; };
    if (!onMap(startX, startY) || !onMap(endX, endY)) return false;
    const int32_t startIndex = getTileIndexByCoords(_point->set(startX, startY));
    const int32_t endIndex = getTileIndexByCoords(_point->set(endX, endY));
    const int64_t cells = std::min<int64_t>(static_cast<int64_t>(widthInTiles) * heightInTiles,
                                            static_cast<int64_t>(_data->size()));
    if (startIndex < 0 || startIndex >= cells || endIndex < 0 || endIndex >= cells) return false;
    const FeTile* startTile = tileObjectFor(cellAt(startIndex));
    const FeTile* endTile = tileObjectFor(cellAt(endIndex));
    if ((startTile != nullptr && startTile->allowCollisions > 0) ||
        (endTile != nullptr && endTile->allowCollisions > 0))
        return false;
    if (!fillPathDistance(_distances, startIndex, endIndex, DiagonalPolicy, true)) return false;
    FePointList& points = _walked;
    points.clear();
    walkPath(_distances, endIndex, points);
    if (points.empty()) return false;
    points.back()->set(startX, startY);
    points.front()->set(endX, endY);
    if (Simplify) simplifyPath(points);
    if (RaySimplify) raySimplifyPath(points);
    for (auto it = points.rbegin(); it != points.rend(); ++it)
        if (*it) Into.push_back(std::move(*it));
    points.clear();
    return true;
}

void FeBaseTilemap::preparePathFinding(FePointList* Into) {
    // A search puts each cell on its frontier once at most, and a walked path steps to a cell nearer the
    // start each time: neither list holds more than the map's cells.
    const int64_t cells =
        widthInTiles > 0 && heightInTiles > 0 ? static_cast<int64_t>(widthInTiles) * heightInTiles : 0;
    const auto room = static_cast<std::size_t>(cells);
    _distances.reserve(room);
    _frontier.reserve(room);
    _nextFrontier.reserve(room);
    _walked.reserve(room);
    if (Into != nullptr) Into->reserve(room);
}

std::optional<std::vector<int32_t>> FeBaseTilemap::computePathDistance(int32_t StartIndex, int32_t EndIndex,
                                                                       int32_t DiagonalPolicy,
                                                                       bool StopOnEnd) {
    std::vector<int32_t> distances;
    if (!fillPathDistance(distances, StartIndex, EndIndex, DiagonalPolicy, StopOnEnd)) return std::nullopt;
    return distances;
}

bool FeBaseTilemap::fillPathDistance(std::vector<int32_t>& distances, int32_t StartIndex, int32_t EndIndex,
                                     int32_t DiagonalPolicy, bool StopOnEnd) {
    const int32_t w = widthInTiles, h = heightInTiles;
    const int64_t n = w > 0 && h > 0 ? static_cast<int64_t>(w) * h : 0;
    if (StartIndex < 0 || StartIndex >= n) return false;
    distances.resize(static_cast<std::size_t>(n));
    for (int64_t i = 0; i < n; ++i)
        distances[static_cast<std::size_t>(i)] = cellIsWall(static_cast<int32_t>(i)) ? -2 : -1;
    distances[static_cast<std::size_t>(StartIndex)] = 0;
    int32_t distance = 1;
    _frontier.clear();
    _frontier.push_back(StartIndex);
    bool found = false;
    auto at = [&](int32_t c) -> int32_t& { return distances[static_cast<std::size_t>(c)]; };
    while (!_frontier.empty()) {
        _nextFrontier.clear();
        for (int32_t c : _frontier) {
            if (c == EndIndex) {
                found = true;
                if (StopOnEnd) {
                    _nextFrontier.clear();
                    break;
                }
            }
            const int32_t column = c % w;
            const bool left = column > 0, right = column < w - 1, up = c >= w, down = c / w < h - 1;
            auto visit = [&](int32_t neighbour) {
                if (at(neighbour) == -1) {
                    at(neighbour) = distance;
                    _nextFrontier.push_back(neighbour);
                }
            };
            if (up) visit(c - w);
            if (right) visit(c + 1);
            if (down) visit(c + w);
            if (left) visit(c - 1);
            if (DiagonalPolicy != DiagonalMoves::NO_DIAGONALS) {
                const bool corners = DiagonalPolicy == DiagonalMoves::OPEN_CORNERS;
                auto diagonal = [&](bool exists, int32_t neighbour, int32_t side1, int32_t side2) {
                    if (!exists || at(neighbour) != -1) return;
                    if (corners && (at(side1) < -1 || at(side2) < -1)) return;
                    at(neighbour) = distance;
                    _nextFrontier.push_back(neighbour);
                };
                diagonal(up && right, c - w + 1, c - w, c + 1);
                diagonal(down && right, c + w + 1, c + w, c + 1);
                diagonal(down && left, c + w - 1, c + w, c - 1);
                diagonal(up && left, c - w - 1, c - w, c - 1);
            }
        }
        ++distance;
        std::swap(_frontier, _nextFrontier);
    }
    return found;
}

void FeBaseTilemap::walkPath(const std::vector<int32_t>& Data, int32_t Start, FePointList& Points) {
    const int32_t w = widthInTiles, h = heightInTiles;
    int32_t cell = Start;
    const auto n = static_cast<int64_t>(Data.size());
    while (true) {
        Points.emplace_back(getTileCoordsByIndex(cell, true));
        if (cell < 0 || cell >= n || w <= 0) return;
        const int32_t current = Data[static_cast<std::size_t>(cell)];
        if (current == 0) return;
        const int32_t column = cell % w;
        const bool left = column > 0, right = column < w - 1, up = cell >= w, down = cell / w < h - 1;
        const struct {
            bool exists;
            int32_t index;
        } candidates[] = {{up, cell - w},
                          {right, cell + 1},
                          {down, cell + w},
                          {left, cell - 1},
                          {up && right, cell - w + 1},
                          {down && right, cell + w + 1},
                          {down && left, cell + w - 1},
                          {up && left, cell - w - 1}};
        int32_t next = -1;
        for (const auto& candidate : candidates) {
            if (!candidate.exists || candidate.index < 0 || candidate.index >= n) continue;
            const int32_t d = Data[static_cast<std::size_t>(candidate.index)];
            if (d >= 0 && d < current) {
                next = candidate.index;
                break;
            }
        }
        if (next < 0) return;
        cell = next;
    }
}

void FeBaseTilemap::simplifyPath(FePointList& Points) {
    if (Points.size() < 3) return;
    FePoint* last = Points[0].get();
    for (std::size_t i = 1; i + 1 < Points.size(); ++i) {
        FePoint* node = Points[i].get();
        FePoint* next = Points[i + 1].get();
        if (node == nullptr || next == nullptr || last == nullptr) continue;
        if (last->x == next->x || last->y == next->y ||
            (node->x - last->x) / (node->y - last->y) == (node->x - next->x) / (node->y - next->y)) {
            Points[i].reset();
        } else {
            last = node;
        }
    }
}

void FeBaseTilemap::raySimplifyPath(FePointList& Points) {
    if (Points.empty()) return;
    FePoint* source = Points[0].get();
    int64_t lastIndex = -1;
    const std::size_t count = Points.size();
    for (std::size_t i = 1; i < count; ++i) {
        FePoint* node = Points[i].get();
        if (node == nullptr) continue;
        if (ray(source, node, _point, 1)) {
            if (lastIndex >= 0) Points[static_cast<std::size_t>(lastIndex)].reset();
        } else if (lastIndex >= 0) {
            source = Points[static_cast<std::size_t>(lastIndex)].get();
        }
        // A first ray that is already blocked has no earlier kept point: the source stays the first point.
        lastIndex = static_cast<int64_t>(i);
    }
}

} // namespace feather
