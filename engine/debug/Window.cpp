/*
 * Builds a window from stretched one-pixel-wide bitmaps, lays them out again when its size changes
 * and lets the mouse move or resize it. Mouse listening starts on the first frame that finds the
 * window on a stage; from then on moves set the hover flags, a press turns them into a drag or a
 * resize, and a release ends it. Windows without a close button take a number from a shared
 * counter, which picks their entry in the saved list of visibilities. Destroying clears optional
 * fields that the layout and mouse code check before working.
 */
#include "engine/debug/Window.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/base/FeG.h"
#include "engine/core/base/FeSave.h"
#include "engine/core/base/FeStatics.h"
#include "engine/debug/DebuggerUtil.h"
#include "engine/debug/icons/GraphicCloseButton.h"
#include "engine/debug/icons/GraphicWindowHandle.h"
#include "engine/math/FeDestroyUtil.h"
#include "engine/math/FeMath.h"
#include "engine/text/FeSystemButton.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Event.h"
#include "platform/drawing/BitmapData.h"
#include "platform/input/MouseEvent.h"
#include "platform/text/TextField.h"

namespace feather {

int32_t Window::WINDOW_AMOUNT = 0;
const FeStatics::Entry windowCountReset{FeStatics::Stage::Values, [] { Window::WINDOW_AMOUNT = 0; }};

namespace {

constexpr const char* SETTINGS_KEY = "windowSettings";
// A fresh list shows windows 0 to 9; an eleventh, number 10, falls past its end and starts hidden.
constexpr int32_t SETTINGS_COUNT = 10;
// The largest size of a window without bounds.
constexpr double NO_LIMIT = 1.79e308;

std::shared_ptr<platform::Bitmap> filledBitmap(int width, int height, uint32_t color) {
    return std::make_shared<platform::Bitmap>(
        std::make_shared<platform::BitmapData>(width, height, true, color));
}

// Size after scaling: the header bitmap is 1 pixel wide, so a scale of 200 gives 200. A bitmap
// without pixels counts as 0.
double shownWidth(const platform::Bitmap& bitmap) {
    return bitmap.bitmapData ? bitmap.bitmapData->width * bitmap.scaleX : 0.0;
}

double shownHeight(const platform::Bitmap& bitmap) {
    return bitmap.bitmapData ? bitmap.bitmapData->height * bitmap.scaleY : 0.0;
}

// The saved record's fields, or null when the engine has no record to keep them in.
nlohmann::ordered_json* savedRecord() {
    if (!FeG::save || !FeG::save->data || !FeG::save->data->is_object()) return nullptr;
    return FeG::save->data.get();
}

// The stored visibilities; anything but a list of Booleans (a record written by something else, or
// edited by hand) counts as no list at all.
nlohmann::ordered_json* storedSettings() {
    nlohmann::ordered_json* record = savedRecord();
    if (record == nullptr) return nullptr;
    auto it = record->find(SETTINGS_KEY);
    if (it == record->end() || !it->is_array()) return nullptr;
    // A single wrong entry rejects the whole list, and callers then put the default list in its
    // place.
    for (const auto& entry : *it)
        if (!entry.is_boolean()) return nullptr;
    return &*it;
}

} // namespace

// Virtual calls made here run this class's own versions, even when a derived window is being
// built.
Window::Window(const std::string& Title, const std::shared_ptr<platform::BitmapData>& Icon, double Width,
               double Height, bool Resizable, const std::optional<platform::Rectangle>& Bounds,
               bool Closable) {
    minSize = platform::Point(50, 30);
    _width = FeMath::toInt(std::fabs(Width));
    _height = FeMath::toInt(std::fabs(Height));
    // Has to come before updateSize, which does nothing while maxSize is unset.
    updateBounds(Bounds);
    _drag = platform::Point(0, 0);
    _resizable = Resizable;
    _closable = Closable;

    _shadow = filledBitmap(1, 2, 0xFF000000);
    _background = filledBitmap(1, 1, BG_COLOR);
    _header = filledBitmap(1, HEADER_HEIGHT, HEADER_COLOR);
    _background->y = shownHeight(*_header);

    _title = DebuggerUtil::createTextField(2, -1);
    _title->alpha = HEADER_ALPHA;
    _title->set_text(Title);

    addChild(_shadow);
    addChild(_background);
    addChild(_header);
    addChild(_title);

    if (Icon) {
        DebuggerUtil::fixSize(Icon);
        auto icon = std::make_shared<platform::Bitmap>(Icon);
        icon->x = 5;
        icon->y = 2;
        icon->alpha = HEADER_ALPHA;
        _title->x = icon->x + Icon->width + 2;
        addChild(icon);
    }

    if (_resizable) {
        _handle = std::make_shared<platform::Bitmap>(
            DebuggerUtil::fixSize(std::make_shared<GraphicWindowHandle>(0, 0)));
        addChild(_handle);
    }

    if (_closable) {
        _closeButton =
            std::make_shared<FeSystemButton>(std::make_shared<GraphicCloseButton>(0, 0), [this] { close(); });
        _closeButton->alpha = HEADER_ALPHA;
        addChild(_closeButton);
    } else {
        // The number is set before loading, which uses it as the index into the list; windows with
        // a close button use up no number.
        _id = WINDOW_AMOUNT;
        loadSaveData();
        WINDOW_AMOUNT++;
    }

    // With both sizes zero the parts stay unscaled until a later resize; with one given, the other
    // rises to its minimum, so 200 by 0 without bounds becomes 200 by 30.
    if (_width != 0 || _height != 0) updateSize();
    bound();

    _enterFrame.listen(DebugListeners::currentStage(), platform::Event::ENTER_FRAME,
                       [this](platform::Event& e) { init(e); });
}

// A window dropped without destroy still takes its listeners off the stage.
Window::~Window() = default;

void Window::destroy() {
    // Without these limits updateSize returns early, so a late resize cannot reach the parts
    // released below.
    minSize.reset();
    maxSize.reset();
    _bounds.reset();
    for (auto* part : {&_shadow, &_background, &_header, &_handle}) {
        if (*part) removeChild(*part);
        part->reset();
    }
    if (_title) removeChild(_title);
    _title.reset();
    _drag.reset();
    _closeButton = FeDestroyUtil::destroy(_closeButton);
    _stageMouse.removeAll();
    if (_pressId != 0) removeEventListener(platform::MouseEvent::MOUSE_DOWN, _pressId);
    _pressId = 0;
    // Destroyed before its first frame, it must not start listening to the mouse afterwards.
    _enterFrame.removeAll();
}

void Window::resize(double Width, double Height) {
    _width = FeMath::toInt(std::fabs(Width));
    _height = FeMath::toInt(std::fabs(Height));
    updateSize();
}

void Window::reposition(double X, double Y) {
    x = X;
    y = Y;
    bound();
}

void Window::updateBounds(const std::optional<platform::Rectangle>& Bounds) {
    _bounds = Bounds;
    maxSize = Bounds ? platform::Point(Bounds->width, Bounds->height) : platform::Point(NO_LIMIT, NO_LIMIT);
}

void Window::setVisible(bool Value) {
    visible = Value;
    // A window with a close button keeps _id 0, so storing its state would overwrite the entry of
    // the first numbered window.
    if (!_closable) {
        // A missing or unusable list is replaced by the defaults first; if there is still none,
        // the visibility changes on screen only.
        if (storedSettings() == nullptr) initSaveData();
        if (nlohmann::ordered_json* settings = storedSettings()) {
            // A number past the end lengthens the list; the numbers skipped read as hidden.
            while (settings->size() <= static_cast<std::size_t>(_id))
                settings->push_back(false);
            (*settings)[static_cast<std::size_t>(_id)] = Value;
            FeG::save->flush();
        }
    }
    if (toggleButton) toggleButton->set_toggled(!Value);
    if (Value) putOnTop();
}

void Window::toggleVisible() {
    setVisible(!visible);
}

void Window::putOnTop() {
    platform::DisplayObjectContainer* parent = get_parent();
    std::shared_ptr<platform::DisplayObject> self = weak_from_this().lock();
    if (parent != nullptr && self) parent->addChild(self);
}

void Window::loadSaveData() {
    const nlohmann::ordered_json* settings = storedSettings();
    if (settings == nullptr) {
        initSaveData();
        settings = storedSettings();
    }
    if (settings == nullptr) {
        // No record to keep the list in: the list it would have started with.
        visible = _id >= 0 && _id < SETTINGS_COUNT;
        return;
    }
    visible = _id >= 0 && static_cast<std::size_t>(_id) < settings->size() &&
              (*settings)[static_cast<std::size_t>(_id)].get<bool>();
}

void Window::initSaveData() {
    nlohmann::ordered_json* record = savedRecord();
    if (record == nullptr) return;
    (*record)[SETTINGS_KEY] = nlohmann::ordered_json(std::vector<bool>(SETTINGS_COUNT, true));
    FeG::save->flush();
}

void Window::init(platform::Event&) {
    // Not on display yet: the frame listener stays and tries again on the next frame.
    if (get_stage() == nullptr) return;
    _enterFrame.removeAll();
    std::shared_ptr<platform::EventDispatcher> stage = DebugListeners::currentStage();
    // Moves and releases are followed on the stage, so a drag goes on when the pointer leaves the
    // window; presses are taken from the window itself.
    _stageMouse.listen(stage, platform::MouseEvent::MOUSE_MOVE,
                       [this](platform::Event& e) { onMouseMove(e); });
    _stageMouse.listen(stage, platform::MouseEvent::MOUSE_UP, [this](platform::Event& e) { onMouseUp(e); });
    if (_pressId == 0)
        _pressId = addEventListener(platform::MouseEvent::MOUSE_DOWN,
                                    [this](platform::Event& e) { onMouseDown(e); });
}

void Window::onMouseMove(platform::Event&) {
    platform::DisplayObjectContainer* parent = get_parent();
    if (parent == nullptr || !parent->visible || !_drag) {
        _overHeader = _overHandle = false;
        return;
    }
    // Held at zero so that a resize pulled past the left or top edge does not go negative, which
    // resize would turn into growth by dropping the sign.
    const double mx = std::max(0.0, get_mouseX());
    const double my = std::max(0.0, get_mouseY());
    if (_dragging) {
        _overHeader = true;
        // The offset is in the window's coordinates, the position in its parent's: pressed at 20
        // and now at 120 in the parent, the window moves to 100.
        reposition(parent->get_mouseX() - _drag->x, parent->get_mouseY() - _drag->y);
    } else if (_resizing) {
        _overHandle = true;
        resize(mx + _drag->x, my + _drag->y);
    } else if (mx <= _width && my <= _height) {
        _overHeader = _header && mx <= shownWidth(*_header) && my <= shownHeight(*_header);
        if (_resizable && _handle)
            _overHandle = mx >= _width - shownWidth(*_handle) && my >= _height - shownHeight(*_handle);
    } else {
        _overHeader = _overHandle = false;
    }
}

void Window::onMouseDown(platform::Event&) {
    const double mx = get_mouseX();
    const double my = get_mouseY();
    // The flags come from the last mouse move; the header is asked first, so a drag wins where
    // both are set.
    if (_overHeader) {
        putOnTop();
        _dragging = true;
        _drag = platform::Point(mx, my);
    } else if (_overHandle) {
        putOnTop();
        _resizing = true;
        // Keeps the corner at the same distance from the pointer: at width 200 a press at 195
        // stores 5, and moving to 215 gives 220.
        _drag = platform::Point(_width - mx, _height - my);
    }
}

void Window::onMouseUp(platform::Event&) {
    _dragging = _resizing = false;
}

// The right and bottom limits allow for the window's size: with bounds from 0 to 640 and a width
// of 200, x = 600 becomes 440.
void Window::bound() {
    if (!_bounds) return;
    // The lower limit first, so where the limits cross the upper one wins.
    x = std::min(std::max(x, _bounds->left()), _bounds->right() - _width);
    y = std::min(std::max(y, _bounds->top()), _bounds->bottom() - _height);
}

void Window::updateSize() {
    if (!minSize || !maxSize || !_header) return; // destroyed
    // The upper limit is applied last and wins over the minimum: a width of 20 becomes 50, but
    // only 40 in bounds 40 wide.
    _width = FeMath::toInt(std::min(std::max(static_cast<double>(_width), minSize->x), maxSize->x));
    _height = FeMath::toInt(std::min(std::max(static_cast<double>(_height), minSize->y), maxSize->y));

    _header->scaleX = _width;
    _background->scaleX = _width;
    // The height includes the title bar, so a window 100 high gets a body of 85.
    _background->scaleY = _height - shownHeight(*_header);
    _shadow->scaleX = _width;
    _shadow->y = _height;
    _title->set_width(_width - 4);

    if (_resizable && _handle) {
        _handle->x = _width - shownWidth(*_handle);
        _handle->y = _height - shownHeight(*_handle);
    }
    if (_closeButton) {
        const auto icon = _closeButton->get_icon();
        const double buttonWidth = icon ? shownWidth(*icon) * _closeButton->scaleX : 0.0;
        _closeButton->x = _width - buttonWidth - 3;
        _closeButton->y = 3;
    }
}

void Window::close() {
    destroy();
}

} // namespace feather
