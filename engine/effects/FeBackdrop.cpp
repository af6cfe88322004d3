#include "engine/effects/FeBackdrop.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <sstream>

#include "engine/core/base/FeG.h"
#include "engine/core/base/SignalFrontEnd.h"
#include "engine/graphics/BitmapFrontEnd.h"
#include "engine/graphics/FeGraphic.h"
#include "engine/graphics/frames/FeFrame.h"
#include "engine/graphics/frames/FeImageFrame.h"
#include "engine/graphics/tile/FeDrawTilesItem.h"
#include "engine/objects/FeCamera.h"
#include "platform/display/Rectangle.h"
#include "platform/drawing/BitmapData.h"

namespace feather {

namespace {

// The remainder of a division truncated toward zero (the sign of `value`), moved into (-step, 0].
double wrapToStep(double value, double step) {
    double r = std::fmod(value, step);
    if (r > 0) r -= step;
    return r;
}

// Integer part toward zero, with sizes that no picture has (NaN, beyond 32 bits) read as 0.
int32_t truncatedSize(double value) {
    if (!(std::abs(value) < 2147483647.0)) return 0;
    return static_cast<int32_t>(value);
}

// Copies along one axis: every i >= 0 with i * cell < extent. A cell that is no positive number has none.
double cellCount(double extent, double cell) {
    if (!(cell > 0) || !std::isfinite(cell)) return 0;
    return std::max(1.0, std::ceil(extent / cell));
}

// Whole numbers (counts, sizes) in full, others as the stream shows them.
std::string number(double value) {
    if (std::isfinite(value) && value == std::floor(value) && std::abs(value) < 1e15)
        return std::to_string(static_cast<long long>(value));
    std::ostringstream text;
    text << value;
    return text.str();
}

} // namespace

FeBackdrop::FeBackdrop(const FeGraphicSource& Graphic, double ScrollX, double ScrollY, bool RepeatX,
                       bool RepeatY, int32_t SpaceX, int32_t SpaceY)
    : FeSprite(0, 0) {
    _scalePoint = std::make_unique<FeCallbackPoint>([this](FePoint* p) { scaleCallback(p); });
    scale = _scalePoint.get();
    // No tile frame yet, so this lays nothing out.
    scale->set(1, 1);
    _repeatX = RepeatX;
    _repeatY = RepeatY;
    _spaceX = SpaceX;
    _spaceY = SpaceY;
    _ppoint = platform::Point(0, 0);
    if (scrollFactor != nullptr) scrollFactor->set(ScrollX, ScrollY);
    if (!std::holds_alternative<std::monostate>(Graphic)) loadGraphic(Graphic);
    if (FeG::signals != nullptr) {
        FeG::signals->gameResized->add({this, &FeBackdrop::onGameResize});
        _listening = true;
    }
}

// The signal holds this backdrop without owning it, so one dropped without destroy() must still leave it.
FeBackdrop::~FeBackdrop() {
    if (_listening && FeG::signals != nullptr)
        FeG::signals->gameResized->remove({this, &FeBackdrop::onGameResize});
    _listening = false;
    releaseScalePoint();
}

void FeBackdrop::releaseScalePoint() {
    if (_scalePoint == nullptr) return;
    // The sprite's field only borrows the point; it must not outlive it.
    if (scale.get() == _scalePoint.get()) (void)scale.release();
    _scalePoint->destroy();
    _scalePoint.reset();
}

void FeBackdrop::destroy() {
    _tileInfo.clear();
    _tileInfo.shrink_to_fit();
    _numTiles = 0;
    _ppoint = platform::Point(0, 0);
    releaseScalePoint();
    setTileFrame(nullptr);
    if (_listening && FeG::signals != nullptr)
        FeG::signals->gameResized->remove({this, &FeBackdrop::onGameResize});
    _listening = false;
    FeSprite::destroy();
}

FeBackdrop* FeBackdrop::loadGraphic(const FeGraphicSource& Graphic, bool, int32_t, int32_t, bool,
                                    const std::string&) {
    std::shared_ptr<FeGraphic> tileGraphic = FeG::bitmap != nullptr ? FeG::bitmap->add(Graphic) : nullptr;
    std::shared_ptr<FeImageFrame> whole = tileGraphic != nullptr ? tileGraphic->get_imageFrame() : nullptr;
    std::shared_ptr<FeFrame> frame = whole != nullptr ? whole->get_frame() : nullptr;
    if (frame == nullptr) {
        // As any sprite does with a picture it cannot have, it keeps what it showed.
        const std::string* id = std::get_if<std::string>(&Graphic);
        warnOnce("FeBackdrop: no picture " + (id != nullptr ? "\"" + *id + "\"" : std::string("given")) +
                 " to repeat; the backdrop keeps its former one");
        return this;
    }
    setTileFrame(frame);
    takeSteps();
    regenGraphic();
    return this;
}

FeBackdrop* FeBackdrop::loadFrame(const std::shared_ptr<FeFrame>& Frame) {
    setTileFrame(Frame);
    takeSteps();
    regenGraphic();
    return this;
}

void FeBackdrop::takeSteps() {
    const FePoint* size = _tileFrame != nullptr ? _tileFrame->sourceSize.get() : nullptr;
    _scrollW = size != nullptr ? truncatedSize(size->x + _spaceX) : 0;
    _scrollH = size != nullptr ? truncatedSize(size->y + _spaceY) : 0;
}

std::shared_ptr<FeFrame> FeBackdrop::setTileFrame(const std::shared_ptr<FeFrame>& Frame) {
    if (Frame == _tileFrame) return Frame;
    std::shared_ptr<FeGraphic> next =
        Frame != nullptr && Frame->parent != nullptr ? Frame->parent->shared_from_this() : nullptr;
    // Held here until the end: losing its last use may drop the old graphic from the cache.
    std::shared_ptr<FeGraphic> old = _tileGraphic;
    if (next != nullptr) next->set_useCount(next->get_useCount() + 1);
    if (old != nullptr) old->set_useCount(old->get_useCount() - 1);
    _tileFrame = Frame;
    _tileGraphic = next;
    return Frame;
}

void FeBackdrop::onGameResize(int, int) {
    if (_tileFrame != nullptr) regenGraphic();
}

void FeBackdrop::scaleCallback(FePoint*) {
    if (_tileFrame != nullptr) regenGraphic();
}

void FeBackdrop::regenGraphic() {
    _tileInfo.clear();
    _numTiles = 0;
    _cellStepsX = 1;
    _cellStepsY = 1;
    const double sx = scale != nullptr ? std::abs(scale->x) : 1;
    const double sy = scale != nullptr ? std::abs(scale->y) : 1;
    // Unlike truncated steps, whole-precision steps keep the copies on the lattice that drawing wraps by,
    // and a step below one pixel still advances.
    const double stepX = _scrollW * sx;
    const double stepY = _scrollH * sy;
    const double w = stepX + (_repeatX ? FeG::width : 0);
    const double h = stepY + (_repeatY ? FeG::height : 0);
    frameWidth = truncatedSize(w);
    frameHeight = truncatedSize(h);
    width = w;
    height = h;

    double cols = cellCount(w, stepX);
    double rows = cellCount(h, stepY);
    if (cols == 0 || rows == 0) {
        // The loops of the layout would never end on such a step, and no copy could show anything.
        if (_tileFrame != nullptr)
            warnOnce("FeBackdrop: a tile step of " + number(stepX) + " x " + number(stepY) +
                     " pixels (picture " + number(_scrollW) + " x " + number(_scrollH) +
                     " with its gap, scale " + number(sx) + " x " + number(sy) +
                     ") covers nothing; the backdrop draws nothing");
        return;
    }
    if (cols * rows > MAX_TILES) {
        const double wanted = cols * rows;
        // Grow the cells of the repeated axes alike until the copies fit. A step so small that even cells
        // of a billion steps are too many (a scale near the smallest double) draws nothing.
        for (int round = 0; round < 64 && cols * rows > MAX_TILES; ++round) {
            const double factor = std::ceil(std::sqrt(cols * rows / MAX_TILES));
            const double grow = std::max(2.0, _repeatX && _repeatY ? factor : factor * factor);
            if (_repeatX) _cellStepsX = truncatedSize(std::min(_cellStepsX * grow, 1e9));
            if (_repeatY) _cellStepsY = truncatedSize(std::min(_cellStepsY * grow, 1e9));
            cols = cellCount(w, stepX * _cellStepsX);
            rows = cellCount(h, stepY * _cellStepsY);
        }
        if (!(cols * rows <= MAX_TILES)) {
            _cellStepsX = 1;
            _cellStepsY = 1;
            warnOnce("FeBackdrop: tiles of " + number(stepX) + " x " + number(stepY) +
                     " pixels are too small to draw; the backdrop draws nothing");
            return;
        }
        warnOnce("FeBackdrop: tiles of " + number(stepX) + " x " + number(stepY) + " pixels would take " +
                 number(wanted) + " copies to fill the screen; each copy now spans " + number(_cellStepsX) +
                 " x " + number(_cellStepsY) + " tile steps");
    }
    const double cellX = stepX * _cellStepsX;
    const double cellY = stepY * _cellStepsY;
    const auto numCols = static_cast<int32_t>(cols);
    const auto numRows = static_cast<int32_t>(rows);
    _tileInfo.reserve(static_cast<std::size_t>(numCols) * static_cast<std::size_t>(numRows) * 2);
    for (int32_t j = 0; j < numRows; ++j) {
        _ppoint.y = j * cellY;
        for (int32_t i = 0; i < numCols; ++i) {
            _ppoint.x = i * cellX;
            _tileInfo.push_back(_ppoint.x);
            _tileInfo.push_back(_ppoint.y);
            ++_numTiles;
        }
    }
    _ppoint = platform::Point(0, 0);

    if (FeG::renderBlit) {
        // The bitmap-copy mode paints the copies into the sprite's own picture once.
        const int32_t pw = std::max(1, static_cast<int32_t>(std::ceil(w)));
        const int32_t ph = std::max(1, static_cast<int32_t>(std::ceil(h)));
        std::shared_ptr<platform::BitmapData> picture = get_pixels();
        if (picture == nullptr || picture->width != pw || picture->height != ph) {
            makeGraphic(pw, ph, 0x00000000u, true);
            picture = get_pixels();
        }
        if (picture == nullptr || _tileFrame == nullptr) return;
        picture->fillRect(platform::Rectangle(0, 0, pw, ph), 0x00000000u);
        std::shared_ptr<platform::BitmapData> tile = _tileFrame->paint();
        for (int32_t t = 0; tile != nullptr && t < _numTiles; ++t) {
            platform::Matrix m;
            m.scale(sx * _cellStepsX, sy * _cellStepsY);
            m.translate(_tileInfo[2 * t], _tileInfo[2 * t + 1]);
            picture->draw(tile, m);
        }
        if (tile != nullptr) tile->dispose();
        dirty = true;
    }
}

void FeBackdrop::draw() {
    std::shared_ptr<FeCameraList> list = get_cameras();
    for (std::size_t i = 0; list != nullptr && i < list->size(); ++i) {
        std::shared_ptr<FeCamera> camera = (*list)[i];
        if (camera == nullptr || !camera->visible || !camera->exists) continue;
        if (_tileFrame == nullptr) return;
        drawOnCamera(*camera);
    }
}

void FeBackdrop::drawOnCamera(FeCamera& camera) {
    const double scaleX = scale != nullptr ? scale->x : 1;
    const double scaleY = scale != nullptr ? scale->y : 1;
    const double stepX = _scrollW * std::abs(scaleX);
    const double stepY = _scrollH * std::abs(scaleY);
    double ox = x - camera.scroll->x * scrollFactor->x;
    double oy = y - camera.scroll->y * scrollFactor->y;

    // The part of the canvas the camera shows: the game area itself at its initial zoom, more of the
    // world around it when it zooms out. Wrapping from its edge keeps the first copy within one step of it.
    const double zoomX = camera.scaleX != 0 ? camera.initialZoom / camera.scaleX : 1;
    const double zoomY = camera.scaleY != 0 ? camera.initialZoom / camera.scaleY : 1;
    const double viewLeft = 0.5 * camera.width * (1 - zoomX);
    const double viewTop = 0.5 * camera.height * (1 - zoomY);
    const double viewRight = viewLeft + camera.width * zoomX;
    const double viewBottom = viewTop + camera.height * zoomY;
    if (_repeatX && stepX > 0) ox = viewLeft + wrapToStep(ox - viewLeft, stepX);
    if (_repeatY && stepY > 0) oy = viewTop + wrapToStep(oy - viewTop, stepY);
    _ppoint.x = ox;
    _ppoint.y = oy;

    if (FeG::renderBlit) {
        drawBlit(camera);
        return;
    }
    if (_numTiles == 0 || _tileGraphic == nullptr) return;

    // The laid-out copies cover the game area; a wider view takes the same block again beside it.
    const double blockW = _numTiles > 0 ? _tileInfo[2 * (_numTiles - 1)] + stepX * _cellStepsX : 0;
    const double blockH = _numTiles > 0 ? _tileInfo[2 * (_numTiles - 1) + 1] + stepY * _cellStepsY : 0;
    const int32_t blocksX =
        _repeatX && blockW > 0 ? std::max(1, static_cast<int32_t>(std::ceil((viewRight - ox) / blockW))) : 1;
    const int32_t blocksY =
        _repeatY && blockH > 0 ? std::max(1, static_cast<int32_t>(std::ceil((viewBottom - oy) / blockH))) : 1;

    FeDrawTilesItem* batch = camera.startQuadBatch(_tileGraphic, false, false, std::nullopt, false, nullptr);
    _tileFrame->prepareMatrix(&_matrix);
    double fx = scaleX * _cellStepsX;
    double fy = scaleY * _cellStepsY;
    if (useScaleHack) {
        // About one screen pixel more on each copy, so neighbours overlap instead of showing a seam.
        const FePoint* source = _tileFrame->sourceSize.get();
        if (source != nullptr && source->x * camera.totalScaleX != 0)
            fx += 1 / (source->x * camera.totalScaleX);
        if (source != nullptr && source->y * camera.totalScaleY != 0)
            fy += 1 / (source->y * camera.totalScaleY);
    }
    _matrix.scale(fx, fy);
    const double tx = _matrix.tx;
    const double ty = _matrix.ty;
    for (int32_t by = 0; by < blocksY; ++by) {
        for (int32_t bx = 0; bx < blocksX; ++bx) {
            const double baseX = tx + ox + bx * blockW;
            const double baseY = ty + oy + by * blockH;
            for (int32_t t = 0; t < _numTiles; ++t) {
                _matrix.tx = baseX + _tileInfo[2 * static_cast<std::size_t>(t)];
                _matrix.ty = baseY + _tileInfo[2 * static_cast<std::size_t>(t) + 1];
                batch->addQuad(*_tileFrame, _matrix, nullptr);
            }
        }
    }
}

void FeBackdrop::drawBlit(FeCamera& camera) {
    std::shared_ptr<platform::BitmapData> picture = get_pixels();
    if (picture == nullptr || frame == nullptr) return;
    const platform::Rectangle whole(0, 0, picture->width, picture->height);
    camera.copyPixels(frame.get(), picture, &whole, platform::Point(_ppoint.x, _ppoint.y));
}

void FeBackdrop::warnOnce(const std::string& text) {
    if (text == _lastWarning) return;
    _lastWarning = text;
    std::cout << "Warning: " << text << std::endl;
}

} // namespace feather
