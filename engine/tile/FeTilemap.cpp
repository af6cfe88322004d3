/*
 * Draws a grid of tiles for each camera and answers overlap, ray and coordinate questions about
 * it. A loaded sheet becomes a frames collection, which sets the tile size, the counted graphic
 * and the frames that tile objects show. With FeG::renderBlit set, a camera's buffer is repainted
 * only when dirty or when it no longer covers the view; otherwise tiles go out as quads on every
 * draw. Queries and drawing share the scaled tile size, so a change of tile size or scale must
 * refresh it. Cameras and buffers are matched by list position.
 */
#include "engine/tile/FeTilemap.h"

#include <algorithm>
#include <cmath>

#include "engine/core/base/FeG.h"
#include "engine/core/base/SignalFrontEnd.h"
#include "engine/graphics/BitmapFrontEnd.h"
#include "engine/graphics/FeColorTransformUtil.h"
#include "engine/graphics/FeGraphic.h"
#include "engine/graphics/frames/FeFrame.h"
#include "engine/graphics/frames/FeFramesCollection.h"
#include "engine/graphics/frames/FeImageFrame.h"
#include "engine/graphics/frames/FeTileFrames.h"
#include "engine/graphics/tile/FeDrawTilesItem.h"
#include "engine/math/FeMath.h"
#include "engine/math/FeRect.h"
#include "engine/objects/CameraFrontEnd.h"
#include "engine/objects/FeCamera.h"
#include "engine/objects/FeSprite.h"
#include "platform/drawing/BitmapData.h"

namespace feather {

FeTilemap::FeTilemap() {
    offset = FePoint::get(0, 0);
    scale = std::make_unique<FeCallbackPoint>([this](FePoint* p) { setScaleXCallback(p); },
                                              [this](FePoint* p) { setScaleYCallback(p); },
                                              [this](FePoint* p) { setScaleXYCallback(p); });
    scale->set(1, 1);
    if (FeG::signals) FeG::signals->gameResized->add({this, &FeTilemap::onGameResized});
    if (FeG::cameras) {
        FeG::cameras->cameraAdded->add({this, &FeTilemap::onCameraChanged});
        FeG::cameras->cameraRemoved->add({this, &FeTilemap::onCameraChanged});
        FeG::cameras->cameraResized->add({this, &FeTilemap::onCameraChanged});
    }
    _listening = true;
}

// The signals hold this map without owning it, so a map dropped without destroy() must still leave them.
FeTilemap::~FeTilemap() {
    detachListeners();
    if (scale != nullptr) scale->destroy();
}

// Runs from destroy() and again from the destructor; the flag lets the second call do nothing. The
// pairs given here must match those added in the constructor, or the signals would keep pointing
// at a dead map.
void FeTilemap::detachListeners() {
    if (!_listening) return;
    _listening = false;
    if (FeG::signals) FeG::signals->gameResized->detach({this, &FeTilemap::onGameResized});
    if (FeG::cameras) {
        FeG::cameras->cameraAdded->detach({this, &FeTilemap::onCameraChanged});
        FeG::cameras->cameraRemoved->detach({this, &FeTilemap::onCameraChanged});
        FeG::cameras->cameraResized->detach({this, &FeTilemap::onCameraChanged});
    }
}

void FeTilemap::destroy() {
    // Tile objects go first, which clears their pointer to this map for anyone still holding one.
    for (auto& tile : _tileObjects)
        if (tile != nullptr) tile->destroy();
    _tileObjects.clear();
    for (auto& buffer : _buffers)
        if (buffer != nullptr) buffer->destroy();
    _buffers.clear();
    // Clearing the frames returns before it touches the graphic, so the graphic's use count is
    // given back by the separate call that follows.
    set_frames(nullptr);
    set_graphic(nullptr);
    if (scale != nullptr) scale->destroy();
    offset.reset();
    colorTransform = nullptr;
    detachListeners();
    shader = nullptr;
    FeBaseTilemap::destroy();
}

// Cutting the sheet.

void FeTilemap::cacheGraphics(int32_t TileWidth, int32_t TileHeight, const FeTileGraphic& TileGraphic) {
    // A ready collection brings its own tile size, so TileWidth and TileHeight are not read;
    // set_frames() takes the size from the first frame.
    if (const auto* collection = std::get_if<std::shared_ptr<FeFramesCollection>>(&TileGraphic)) {
        set_frames(*collection);
        return;
    }
    if (FeG::bitmap == nullptr) FeG::bitmap = std::make_shared<BitmapFrontEnd>();
    auto source = FeG::bitmap->add(toGraphicSource(TileGraphic), false);
    if (source == nullptr) return;
    // A missing width takes the sheet's height, which suits a strip of square tiles: a 128 by 16
    // sheet with both sizes zero is cut into 16 by 16 tiles. The height falls back on the width
    // just settled.
    _tileWidth = TileWidth < 1 ? source->height : TileWidth;
    _tileHeight = TileHeight < 1 ? _tileWidth : TileHeight;
    // A tile of no size cuts nothing out of the sheet.
    if (_tileWidth < 1 || _tileHeight < 1) return;
    FePoint tileSize(_tileWidth, _tileHeight);
    set_frames(FeTileFrames::fromGraphic(source, &tileSize));
}

std::shared_ptr<FeFramesCollection> FeTilemap::set_frames(const std::shared_ptr<FeFramesCollection>& Value) {
    // A collection without frames has no tile size to give: the map keeps what it had.
    if (Value != nullptr && Value->frames.empty()) return Value;
    frames = Value;
    if (Value == nullptr) return Value;
    const auto& first = Value->frames.front();
    if (first != nullptr && first->sourceSize != nullptr) {
        _tileWidth = FeMath::toInt(first->sourceSize->x);
        _tileHeight = FeMath::toInt(first->sourceSize->y);
    }
    _flashRect = platform::Rectangle(0, 0, _tileWidth, _tileHeight);
    set_graphic(Value->parent != nullptr ? Value->parent->shared_from_this() : nullptr);
    postGraphicLoad();
    return Value;
}

std::shared_ptr<FeGraphic> FeTilemap::set_graphic(const std::shared_ptr<FeGraphic>& Value) {
    // The new graphic is counted up before the old is counted down, and setting the same one
    // leaves its count alone. A null value just releases the current one.
    if (Value != graphic) {
        if (Value != nullptr) Value->set_useCount(Value->get_useCount() + 1);
        if (graphic != nullptr) graphic->set_useCount(graphic->get_useCount() - 1);
    }
    graphic = Value;
    return Value;
}

void FeTilemap::initTileObjects() {
    if (frames == nullptr) return;
    for (auto& tile : _tileObjects)
        if (tile != nullptr) tile->destroy();
    _tileObjects.clear();
    // Indices below _startingIndex have no frame. With 8 frames and a _startingIndex of 1 there
    // are 9 objects, 0 to 8, and index 1 shows frame 0. They start without a frame; updateTile()
    // gives visible ones theirs.
    const int32_t n = frames->get_numFrames() + _startingIndex;
    _tileObjects.reserve(static_cast<std::size_t>(std::max(n, 0)));
    for (int32_t i = 0; i < n; ++i) {
        _tileObjects.push_back(
            std::make_shared<FeTile>(this, i, _tileWidth, _tileHeight, i >= _drawIndex,
                                     i >= _collideIndex ? allowCollisions : FeObject::NONE));
    }
}

void FeTilemap::updateMap() {
    for (int32_t i = 0; i < static_cast<int32_t>(_tileObjects.size()); ++i)
        updateTile(i);
}

void FeTilemap::updateTile(int32_t Index) {
    FeTile* tile = tileObjectFor(Index);
    if (tile == nullptr || !tile->visible) return;
    // Taken in 64 bits so the subtraction cannot overflow. An index without a frame of its own
    // gets null, which drawing skips.
    const int64_t position = static_cast<int64_t>(Index) - _startingIndex;
    tile->frame = frames != nullptr && position >= 0 && position < frames->get_numFrames()
                      ? frames->frames[static_cast<std::size_t>(position)]
                      : nullptr;
}

void FeTilemap::computeDimensions() {
    // A tile of 16 at scale 2 gives 32, and 20 such tiles make the map 640 wide. This must run
    // after a change of tile size or grid size, since overlap, ray and coordinate queries read
    // these results.
    _scaledTileWidth = _tileWidth * scale->x;
    _scaledTileHeight = _tileHeight * scale->y;
    set_width(widthInTiles * _scaledTileWidth);
    set_height(heightInTiles * _scaledTileHeight);
    // Buffers sized for a former grid are checked at the next draw, as after a resize.
    if (!_buffers.empty()) _checkBufferChanges = true;
}

void FeTilemap::setScaleXCallback(FePoint* Scale) {
    _scaledTileWidth = _tileWidth * Scale->x;
    set_width(widthInTiles * _scaledTileWidth);
    auto cameras = get_cameras();
    if (cameras == nullptr) return;
    // Stops at the shorter list, as a new camera may have no buffer yet. The unscaled tile width
    // and the scale are passed separately.
    for (std::size_t i = 0; i < cameras->size() && i < _buffers.size(); ++i)
        if (_buffers[i] != nullptr)
            _buffers[i]->updateColumns(_tileWidth, widthInTiles, Scale->x, (*cameras)[i]);
}

void FeTilemap::setScaleYCallback(FePoint* Scale) {
    _scaledTileHeight = _tileHeight * Scale->y;
    set_height(heightInTiles * _scaledTileHeight);
    auto cameras = get_cameras();
    if (cameras == nullptr) return;
    for (std::size_t i = 0; i < cameras->size() && i < _buffers.size(); ++i)
        if (_buffers[i] != nullptr)
            _buffers[i]->updateRows(_tileHeight, heightInTiles, Scale->y, (*cameras)[i]);
}

void FeTilemap::setScaleXYCallback(FePoint* Scale) {
    setScaleXCallback(Scale);
    setScaleYCallback(Scale);
}

int32_t FeTilemap::set_allowCollisions(int32_t Value) {
    for (auto& tile : _tileObjects)
        if (tile != nullptr && tile->index >= _collideIndex) tile->set_allowCollisions(Value);
    return FeBaseTilemap::set_allowCollisions(Value);
}

bool FeTilemap::set_pixelPerfectRender(std::optional<bool> Value) {
    for (auto& buffer : _buffers)
        if (buffer != nullptr) buffer->pixelPerfectRender = Value;
    FeBaseTilemap::set_pixelPerfectRender(Value);
    return Value.value_or(false);
}

bool FeTilemap::set_antialiasing(bool Value) {
    for (auto& buffer : _buffers)
        if (buffer != nullptr) buffer->antialiasing = Value;
    antialiasing = Value;
    return Value;
}

double FeTilemap::set_alpha(double Value) {
    // Not a number counts as opaque rather than reaching the multipliers.
    alpha = std::isnan(Value) ? 1.0 : std::clamp(Value, 0.0, 1.0);
    updateColorTransform();
    return alpha;
}

uint32_t FeTilemap::set_color(uint32_t Value) {
    if (Value == color) return Value;
    color = Value;
    updateColorTransform();
    return color;
}

void FeTilemap::updateColorTransform() {
    if (colorTransform == nullptr) colorTransform = std::make_unique<platform::ColorTransform>();
    // White at full alpha resets the multipliers to 1, or an earlier tint would remain. Otherwise
    // each 8-bit channel becomes a fraction: 0xFF8000 gives red 1, green 128 / 255, about 0.5, and
    // blue 0.
    if (alpha != 1 || color != 0xFFFFFF) {
        colorTransform->redMultiplier = ((color >> 16) & 0xFF) / 255.0;
        colorTransform->greenMultiplier = ((color >> 8) & 0xFF) / 255.0;
        colorTransform->blueMultiplier = (color & 0xFF) / 255.0;
        colorTransform->alphaMultiplier = alpha;
    } else {
        colorTransform->redMultiplier = colorTransform->greenMultiplier = colorTransform->blueMultiplier =
            colorTransform->alphaMultiplier = 1;
    }
    // Buffers hold pixels already tinted, so they must be repainted; quads receive the transform
    // afresh on each draw.
    if (FeG::renderBlit) setDirty();
}

std::optional<platform::BlendMode> FeTilemap::set_blend(std::optional<platform::BlendMode> Value) {
    if (FeG::renderBlit) setDirty();
    blend = Value;
    return Value;
}

void FeTilemap::setDirty(bool) {
    for (auto& buffer : _buffers)
        if (buffer != nullptr) buffer->dirty = true;
}

// Coordinates and queries.

int32_t FeTilemap::getTileIndexByCoords(FePoint* Coord) {
    // Read before putWeak(), after which the point may no longer be ours to read.
    const double px = Coord->x, py = Coord->y;
    Coord->putWeak();
    // With no tile size no cell lies under any point.
    if (!(_scaledTileWidth > 0) || !(_scaledTileHeight > 0)) return -1;
    // On a map 20 tiles wide at 0, 0 with 16-pixel tiles, the point 36, 20 gives row 1, column 2
    // and index 22. 64 bits keep the product from overflowing; a result outside int32_t becomes
    // -1.
    const int64_t row = FeMath::toInt((py - y) / _scaledTileHeight);
    const int64_t column = FeMath::toInt((px - x) / _scaledTileWidth);
    const int64_t index = row * widthInTiles + column;
    return index < INT32_MIN || index > INT32_MAX ? -1 : static_cast<int32_t>(index);
}

FePoint* FeTilemap::getTileCoordsByIndex(int32_t Index, bool Midpoint) {
    double px = x, py = y;
    if (widthInTiles > 0) {
        px += (Index % widthInTiles) * _scaledTileWidth;
        py += (Index / widthInTiles) * _scaledTileHeight;
    }
    if (Midpoint) {
        px += _scaledTileWidth * 0.5;
        py += _scaledTileHeight * 0.5;
    }
    return FePoint::get(px, py);
}

std::optional<FePointList> FeTilemap::getTileCoords(int32_t Index, bool Midpoint) {
    std::optional<FePointList> result;
    const int64_t n = static_cast<int64_t>(widthInTiles) * heightInTiles;
    for (int64_t i = 0; i < n; ++i) {
        if (cellAt(i) != Index) continue;
        // The list comes into being with the first match, so an index that appears nowhere gives
        // an empty optional and not an empty list.
        if (!result) result.emplace();
        result->emplace_back(getTileCoordsByIndex(static_cast<int32_t>(i), Midpoint));
    }
    return result;
}

namespace {
// Stands in a tile's place for its function while that function runs; small and plain, so that
// putting it there builds nothing.
struct RunningTileCallback {
    const FeTile::Callback* running;
    void operator()(const std::shared_ptr<FeObject>& a, const std::shared_ptr<FeObject>& b) const {
        (*running)(a, b);
    }
};

void callTileCallbackInPlace(const std::shared_ptr<FeTile>& Tile, const std::shared_ptr<FeObject>& Object) {
    // The function may replace or clear its own tile's function, or destroy the map: it runs from here,
    // moved out rather than copied (a copy would allocate), and goes back unless it was replaced meanwhile.
    struct PutBack {
        FeTile& tile;
        FeTile::Callback running;
        ~PutBack() {
            const auto* standIn = tile.callbackFunction.target<RunningTileCallback>();
            if (standIn != nullptr && standIn->running == &running)
                tile.callbackFunction = std::move(running);
        }
    } held{*Tile, std::move(Tile->callbackFunction)};
    Tile->callbackFunction = RunningTileCallback{&held.running};
    held.running(Tile, Object);
}
} // namespace

// Tests the object against the cells under it, as if the map stood at Position when one is given.
// The shared tile object is first moved onto the cell in hand, then judged by Callback or by the
// box test. Returns true when at least one solid tile counts as hit; a tile's own callback can run
// for open tiles too, without making the result true.
bool FeTilemap::overlapsWithCallback(const std::shared_ptr<FeObject>& Object,
                                     const FeObjectPairCallback& Callback, bool FlipCallbackParams,
                                     FePoint* Position) {
    bool result = false;
    const double X = Position != nullptr ? Position->x : x;
    const double Y = Position != nullptr ? Position->y : y;
    if (Position != nullptr) Position->putWeak();
    if (Object == nullptr || _data == nullptr || last == nullptr) return false;
    // Tiles of no size cover nothing, and dividing by them would name no column.
    if (!(_scaledTileWidth > 0) || !(_scaledTileHeight > 0)) return false;

    // The object's size, read through its getters again only where something may have changed it: a
    // callback, or the object being the very tile just placed.
    double ow = Object->get_width(), oh = Object->get_height();
    int32_t firstColumn = FeMath::toInt(std::floor((Object->x - X) / _scaledTileWidth));
    int32_t firstRow = FeMath::toInt(std::floor((Object->y - Y) / _scaledTileHeight));
    // The end is exclusive, and the extra 1 covers an object lying across a tile edge: 16 wide at
    // x 20 over 16-pixel tiles starts in column 1, ends at 3 and so tests columns 1 and 2.
    int32_t endColumn = firstColumn + FeMath::toInt(std::ceil(ow / _scaledTileWidth)) + 1;
    int32_t endRow = firstRow + FeMath::toInt(std::ceil(oh / _scaledTileHeight)) + 1;
    // Clamped only after both ends are known. An object 16 wide at -40 gives -3 to -1, which
    // clamps to an empty range; clamping the start first would have tested columns 0 and 1.
    firstColumn = std::clamp(firstColumn, 0, std::max(widthInTiles, 0));
    endColumn = std::clamp(endColumn, 0, std::max(widthInTiles, 0));
    firstRow = std::clamp(firstRow, 0, std::max(heightInTiles, 0));
    endRow = std::clamp(endRow, 0, std::max(heightInTiles, 0));

    const double deltaX = X - last->x;
    const double deltaY = Y - last->y;
    const int64_t width = widthInTiles;

    for (int32_t row = firstRow; row < endRow; ++row) {
        for (int32_t column = firstColumn; column < endColumn; ++column) {
            const int64_t cell = row * width + column;
            // Callbacks may clear cells, reload or even destroy the map: every read goes to the current data.
            if (_data == nullptr || cell < 0 || static_cast<std::size_t>(cell) >= _data->size()) continue;
            const int32_t tileIndex = (*_data)[static_cast<std::size_t>(cell)];
            if (tileIndex < 0 || static_cast<std::size_t>(tileIndex) >= _tileObjects.size()) continue;
            // Borrowed until a callback is due: most cells under an object are open floor that none runs for.
            FeTile* tile = _tileObjects[static_cast<std::size_t>(tileIndex)].get();
            if (tile == nullptr || tile->last == nullptr) continue;

            tile->set_width(_scaledTileWidth);
            tile->set_height(_scaledTileHeight);
            tile->set_x(X + column * tile->width);
            tile->set_y(Y + row * tile->height);
            // Gives the tile the map's own movement: for a map that went from 100 to 104, the
            // 16-pixel tile in column 2 stands at 136 and its last x is 132.
            tile->last->set(tile->x - deltaX, tile->y - deltaY);

            if (tile == Object.get()) {
                ow = Object->get_width();
                oh = Object->get_height();
            }
            bool overlapFound = Object->x + ow > tile->x && tile->x + tile->width > Object->x &&
                                Object->y + oh > tile->y && tile->y + tile->height > Object->y;
            const bool colliding = tile->allowCollisions != 0;
            if (!(colliding && Callback) && !(overlapFound && tile->callbackFunction)) {
                if (overlapFound && colliding) result = true;
                continue;
            }
            // Held for the length of the callbacks, which may replace the tile objects.
            const std::shared_ptr<FeTile> held = _tileObjects[static_cast<std::size_t>(tileIndex)];
            // Asked for each solid tile in range, even one the box test missed; its answer
            // replaces that test and so also decides whether the tile's own callback may run.
            if (colliding && Callback) {
                overlapFound = FlipCallbackParams ? Callback(Object, held) : Callback(held, Object);
            }
            if (overlapFound && tile->callbackFunction &&
                (!tile->filter || tile->filter.isInstance(*Object))) {
                tile->mapIndex = static_cast<int32_t>(cell);
                callTileCallbackInPlace(held, Object);
            }
            ow = Object->get_width();
            oh = Object->get_height();
            // allowCollisions is read again because a callback may have changed it.
            if (overlapFound && tile->allowCollisions != 0) result = true;
        }
    }
    return result;
}

// Samples the line at equal steps until one lands in a solid tile, then works out where the line
// crossed that tile's edge. False means a crossing was found and, if Result is given, stored
// there.
bool FeTilemap::ray(FePoint* Start, FePoint* End, FePoint* Result, double Resolution) {
    const double startX = Start->x, startY = Start->y, endX = End->x, endY = End->y;
    Start->putWeak();
    End->putWeak();
    const double step = std::min(_scaledTileWidth, _scaledTileHeight) / Resolution;
    // No tile size (or resolution) gives no step to walk with: nothing can be found on the line.
    if (!(step > 0) || !std::isfinite(step)) return true;
    const double dX = endX - startX, dY = endY - startY;
    const double distance = std::sqrt(dX * dX + dY * dY);
    // A line of 100 with steps of at most 16 needs 6.25, rounded up to 7 steps of about 14.3. A
    // higher Resolution shortens the step. Equal ends give no steps and count as clear.
    const int32_t steps = FeMath::toInt(std::ceil(distance / step));
    if (steps <= 0) return true;
    const double stepX = dX / steps, stepY = dY / steps;
    // Starts one step back, in map coordinates, because the loop moves before it looks; the first
    // sample is then the start point itself.
    double curX = startX - stepX - x;
    double curY = startY - stepY - y;
    const double mapWidth = get_width(), mapHeight = get_height();
    for (int32_t i = 0; i < steps; ++i) {
        curX += stepX;
        curY += stepY;
        if (curX < 0 || curX > mapWidth || curY < 0 || curY > mapHeight) continue;
        const int32_t column = FeMath::toInt(std::floor(curX / _scaledTileWidth));
        const int32_t row = FeMath::toInt(std::floor(curY / _scaledTileHeight));
        const FeTile* tile = tileObjectFor(cellAt(static_cast<int64_t>(row) * widthInTiles + column));
        if (tile == nullptr || tile->allowCollisions == 0) continue;

        const double tileX = column * static_cast<double>(FeMath::toInt(_scaledTileWidth));
        const double tileY = row * static_cast<double>(FeMath::toInt(_scaledTileHeight));
        const double lx = curX - stepX, ly = curY - stepY;

        double qx = tileX;
        if (dX < 0) qx += _scaledTileWidth;
        // The crossing is placed from the previous sample: going from x 10 to 20 over an edge at
        // 16 takes 0.6 of stepY. A vertical line divides by a stepX of 0, giving infinity or NaN,
        // which fails the range test and leaves it to the horizontal edge below.
        const double ry = ly + stepY * ((qx - lx) / stepX);
        if (ry >= tileY && ry <= tileY + _scaledTileHeight) {
            if (Result != nullptr) Result->set(qx, ry);
            return false;
        }
        double qy = tileY;
        if (dY < 0) qy += _scaledTileHeight;
        const double rx = lx + stepX * ((qy - ly) / stepY);
        if (rx >= tileX && rx <= tileX + _scaledTileWidth) {
            if (Result != nullptr) Result->set(rx, qy);
            return false;
        }
        return true;
    }
    return true;
}

// Buffers.

void FeTilemap::onGameResized(int, int) {
    _checkBufferChanges = true;
}

// Only raises a flag, so several camera changes between two draws cost one refresh, done when the
// map is next drawn.
void FeTilemap::onCameraChanged(std::shared_ptr<FeCamera>) {
    _checkBufferChanges = true;
}

std::shared_ptr<FeTilemapBuffer> FeTilemap::createBuffer(const std::shared_ptr<FeCamera>& Camera) {
    auto buffer = std::make_shared<FeTilemapBuffer>(_tileWidth, _tileHeight, widthInTiles, heightInTiles,
                                                    Camera, scale->x, scale->y);
    // Copied here because the setters reach only buffers that already exist.
    buffer->pixelPerfectRender = pixelPerfectRender;
    buffer->antialiasing = antialiasing;
    return buffer;
}

void FeTilemap::refreshBuffers() {
    auto cameras = get_cameras();
    if (cameras == nullptr) return;
    const std::size_t n = cameras->size();
    for (std::size_t i = 0; i < n && i < cameras->size(); ++i) {
        const auto camera = (*cameras)[i];
        std::shared_ptr<FeTilemapBuffer> buffer = i < _buffers.size() ? _buffers[i] : nullptr;
        // The helper buffer works out how many columns and rows the camera needs now. A real
        // buffer is kept if its counts agree, and destroyed and rebuilt if not.
        _helperBuffer.updateColumns(_tileWidth, widthInTiles, scale->x, camera);
        _helperBuffer.updateRows(_tileHeight, heightInTiles, scale->y, camera);
        if (buffer == nullptr || buffer->columns != _helperBuffer.columns ||
            buffer->rows != _helperBuffer.rows) {
            if (buffer != nullptr) buffer->destroy();
            if (_buffers.size() <= i) _buffers.resize(i + 1);
            _buffers[i] = createBuffer(camera);
        }
    }
}

// Empties the list without making new buffers; draw() creates each one when its camera next needs
// it.
void FeTilemap::updateBuffers() {
    for (auto& buffer : _buffers)
        if (buffer != nullptr) buffer->destroy();
    _buffers.clear();
}

// Drawing.

void FeTilemap::draw() {
    if (graphic == nullptr) return;
    if (_checkBufferChanges) {
        refreshBuffers();
        _checkBufferChanges = false;
    }
    auto cameras = get_cameras();
    if (cameras == nullptr) return;
    const std::size_t n = cameras->size();
    for (std::size_t i = 0; i < n && i < cameras->size(); ++i) {
        const auto camera = (*cameras)[i];
        if (camera == nullptr || !camera->visible || !camera->exists) continue;
        if (_buffers.size() <= i) _buffers.resize(i + 1);
        if (_buffers[i] == nullptr) _buffers[i] = createBuffer(camera);
        const auto buffer = _buffers[i];
        if (!FeG::renderBlit) {
            drawTilemap(buffer, camera);
            continue;
        }
        // Finds where the buffer's top left corner falls on the screen. The buffer's x and y come
        // from its last drawTilemap() call.
        auto place = [&] {
            getScreenPosition(_point, camera);
            _point->subtract(offset->x, offset->y);
            _point->add(buffer->x, buffer->y);
        };
        place();
        // Repaints when the buffer leaves part of the view bare: 336 wide at -20 it ends at 316,
        // short of a camera 320 wide.
        buffer->dirty = buffer->dirty || _point->x > 0 || _point->y > 0 ||
                        _point->x + buffer->width < camera->width ||
                        _point->y + buffer->height < camera->height;
        if (buffer->dirty) drawTilemap(buffer, camera);
        // Worked out again because drawTilemap() moves the buffer and uses _point for its own
        // sums.
        place();
        _flashPoint.setTo(_point->x, _point->y);
        buffer->draw(camera, _flashPoint, scale->x, scale->y);
    }
}

void FeTilemap::drawTilemap(const std::shared_ptr<FeTilemapBuffer>& Buffer,
                            const std::shared_ptr<FeCamera>& Camera) {
    if (Buffer == nullptr || Camera == nullptr || _data == nullptr || _point == nullptr ||
        Camera->scroll == nullptr)
        return;
    const bool isColored = alpha != 1 || color != 0xFFFFFF;
    FeDrawTilesItem* batch = nullptr;
    if (FeG::renderBlit) {
        Buffer->fill();
    } else {
        // Saved in _helperPoint for drawTileQuad(), as _point is given a new meaning below.
        getScreenPosition(_point, Camera);
        _helperPoint.setTo(_point->x - offset->x, _point->y - offset->y);
        if (isPixelPerfectRender(Camera))
            _helperPoint.setTo(std::floor(_helperPoint.x), std::floor(_helperPoint.y));
        const bool hasColorOffsets =
            colorTransform != nullptr && FeColorTransformUtil::hasRGBAOffsets(*colorTransform);
        batch = Camera->startQuadBatch(graphic, isColored, hasColorOffsets, blend, antialiasing, shader);
    }

    _point->set(Camera->scroll->x * scrollFactor->x - x - offset->x,
                Camera->scroll->y * scrollFactor->y - y - offset->y);
    int32_t firstColumn = FeMath::toInt(std::floor(_point->x / _scaledTileWidth));
    int32_t firstRow = FeMath::toInt(std::floor(_point->y / _scaledTileHeight));
    // A buffer sized for another grid must neither start before the map nor run past its edge.
    const int32_t columns = std::clamp(Buffer->columns, 0, std::max(widthInTiles, 0));
    const int32_t rows = std::clamp(Buffer->rows, 0, std::max(heightInTiles, 0));
    // Near the right edge the window stops rather than running over: with 50 map columns and 21 to
    // draw, the first column is at most 29.
    firstColumn = std::max(std::min(std::max(firstColumn, 0), widthInTiles - columns), 0);
    firstRow = std::max(std::min(std::max(firstRow, 0), heightInTiles - rows), 0);

    int64_t rowIndex = static_cast<int64_t>(firstRow) * widthInTiles + firstColumn;
    // _flashPoint counts unscaled pixels inside the buffer; the scale is passed on when draw()
    // puts the buffer on the camera.
    _flashPoint.y = 0;
    for (int32_t row = 0; row < rows; ++row) {
        int64_t cell = rowIndex;
        _flashPoint.x = 0;
        for (int32_t column = 0; column < columns; ++column, ++cell) {
            const FeTile* tile = tileObjectFor(cellAt(cell));
            if (tile != nullptr && tile->visible && tile->frame != nullptr &&
                tile->frame->type != FeFrame::EMPTY) {
                if (FeG::renderBlit) {
                    tile->frame->paint(Buffer->pixels, &_flashPoint, true);
                } else if (batch != nullptr) {
                    drawTileQuad(*batch, *tile->frame, cell, Camera);
                }
            }
            // Moves on for blank cells too, or later tiles in the row would shift left.
            if (FeG::renderBlit) _flashPoint.x += _tileWidth;
        }
        rowIndex += widthInTiles;
        if (FeG::renderBlit) _flashPoint.y += _tileHeight;
    }

    // Where the drawn part begins in the map; draw() needs it to place the buffer.
    Buffer->x = firstColumn * _scaledTileWidth;
    Buffer->y = firstRow * _scaledTileHeight;
    if (FeG::renderBlit) {
        if (isColored && colorTransform != nullptr) Buffer->colorTransform(*colorTransform);
        Buffer->blend = blend;
    }
    Buffer->dirty = false;
}

// Relies on _helperPoint as set by drawTilemap() for this camera. Cell 22 in a map 20 tiles wide
// is column 2, row 1, drawn two scaled widths right and one scaled height down from it.
void FeTilemap::drawTileQuad(FeDrawTilesItem& Batch, FeFrame& Frame, int64_t Cell,
                             const std::shared_ptr<FeCamera>& Camera) {
    const double drawX = _helperPoint.x + static_cast<double>(Cell % widthInTiles) * _scaledTileWidth;
    const double drawY =
        _helperPoint.y + std::floor(static_cast<double>(Cell / widthInTiles)) * _scaledTileHeight;
    _matrix.identity();
    if (Frame.angle != 0) Frame.prepareMatrix(&_matrix);
    double scaleX = scale->x, scaleY = scale->y;
    // The slight overdraw hides seams between tiles; a frame or camera of no size gets none.
    if (useScaleHack && Frame.sourceSize != nullptr) {
        // About one screen pixel is added in each direction: a 16-pixel frame at totalScaleX 2
        // covers 32, so scaleX grows by 1 / 32 and a tile at scale 1 becomes 16.5 wide.
        const double across = Frame.sourceSize->x * Camera->totalScaleX;
        const double down = Frame.sourceSize->y * Camera->totalScaleY;
        if (across > 0) scaleX += 1 / across;
        if (down > 0) scaleY += 1 / down;
    }
    _matrix.scale(scaleX, scaleY);
    // Comes after the scaling, so that the position, already in scaled units, is not scaled as
    // well.
    _matrix.translate(drawX, drawY);
    Batch.addQuad(Frame, _matrix, colorTransform.get());
}

// Tile sprites.

std::shared_ptr<FeSprite> FeTilemap::tileToSprite(int32_t X, int32_t Y, int32_t NewTile,
                                                  const TileToSprite& ConversionFunction) {
    const bool inMap = X >= 0 && Y >= 0 && X < widthInTiles && Y < heightInTiles;
    const FeTile* tile = tileObjectFor(inMap ? cellAt(static_cast<int64_t>(Y) * widthInTiles + X) : 0);
    TileSpriteProperties properties;
    if (tile != nullptr && tile->visible && tile->frame != nullptr) {
        properties.graphic = FeImageFrame::fromFrame(tile->frame);
    } else {
        // A hidden or frameless tile still yields a sprite of tile size, with an empty picture.
        FeRect size(0, 0, _tileWidth, _tileHeight);
        properties.graphic = FeImageFrame::fromEmptyFrame(graphic, &size);
    }
    // The frame stays unscaled and the sprite gets the scale; column 3 of 16-pixel tiles at scale
    // 2 on a map at 10 gives x 106.
    properties.x = (X * _tileWidth) * scale->x + x;
    properties.y = (Y * _tileHeight) * scale->y + y;
    properties.scale = FePoint::get(scale->x, scale->y);
    properties.alpha = alpha;
    properties.blend = blend;
    auto sprite = ConversionFunction ? ConversionFunction(properties) : defaultTileToSprite(properties);
    // Changes the cell only after the sprite has its picture; a negative NewTile leaves the cell
    // as it is.
    if (NewTile >= 0) setTile(X, Y, NewTile);
    return sprite;
}

std::shared_ptr<FeSprite> FeTilemap::defaultTileToSprite(TileSpriteProperties& Properties) {
    auto sprite = std::make_shared<FeSprite>(Properties.x, Properties.y);
    sprite->set_frames(Properties.graphic);
    if (Properties.scale) sprite->scale->set(Properties.scale->x, Properties.scale->y);
    Properties.scale.reset();
    sprite->set_alpha(Properties.alpha);
    sprite->set_blend(Properties.blend);
    return sprite;
}

void FeTilemap::follow(const std::shared_ptr<FeCamera>& Camera, int32_t Border, bool UpdateWorld) {
    const auto& camera = Camera != nullptr ? Camera : FeG::camera;
    if (camera == nullptr) return;
    // Border counts tiles left out on each side: on a map 640 wide at 0 with 32-pixel tiles, a
    // Border of 1 gives bounds from 32, 576 wide, and -1 gives -32 and 704.
    camera->setScrollBoundsRect(x + Border * _scaledTileWidth, y + Border * _scaledTileHeight,
                                get_width() - Border * _scaledTileWidth * 2,
                                get_height() - Border * _scaledTileHeight * 2, UpdateWorld);
}

} // namespace feather
