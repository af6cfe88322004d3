/*
 * Keeps the state of the mouse and decides which cursor is shown, the drawn one or the system's.
 * Stage events change the buttons and the wheel as they arrive; update() then samples the
 * position, advances the buttons and clears a wheel value that has had its turn. Recording and
 * playback read and write that same state. Once destroy() has run, the listeners are gone and
 * update() does nothing.
 */
#include "engine/input/mouse/FeMouse.h"

#include "engine/core/base/FeG.h"
#include "engine/core/base/FeGameArea.h"
#include "engine/core/base/SignalFrontEnd.h"
#include "engine/input/mouse/GraphicCursor.h"
#include "engine/math/FePoint.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/files/Assets.h"
#include "platform/input/Mouse.h"
#include "platform/input/MouseEvent.h"

namespace feather {

using platform::MouseEvent;

FeMouse::FeMouse(std::shared_ptr<platform::Sprite> container) : cursorContainer(std::move(container)) {
    // The container follows the pointer, so it is kept out of mouse handling; otherwise the cursor
    // picture itself could become the target of events.
    if (cursorContainer) {
        cursorContainer->mouseChildren = false;
        cursorContainer->mouseEnabled = false;
    }
    _leftButton = std::make_shared<FeMouseButton>(FeMouseButton::LEFT);
    // Builds a listener that holds its button weakly: it doesn't keep the button alive, and an
    // event that comes after the button is gone does nothing.
    auto button = [](const std::shared_ptr<FeMouseButton>& b, bool down) {
        std::weak_ptr<FeMouseButton> weak = b;
        return [weak, down](platform::Event&) {
            if (auto alive = weak.lock()) down ? alive->onDown() : alive->onUp();
        };
    };
    _stageListeners.listen(MouseEvent::MOUSE_DOWN, button(_leftButton, true));
    _stageListeners.listen(MouseEvent::MOUSE_UP, button(_leftButton, false));
    _middleButton = std::make_shared<FeMouseButton>(FeMouseButton::MIDDLE);
    _rightButton = std::make_shared<FeMouseButton>(FeMouseButton::RIGHT);
    _stageListeners.listen(MouseEvent::MIDDLE_MOUSE_DOWN, button(_middleButton, true));
    _stageListeners.listen(MouseEvent::MIDDLE_MOUSE_UP, button(_middleButton, false));
    _stageListeners.listen(MouseEvent::RIGHT_MOUSE_DOWN, button(_rightButton, true));
    _stageListeners.listen(MouseEvent::RIGHT_MOUSE_UP, button(_rightButton, false));
    // This listener and the wheel's capture this directly, so destroy() has to remove them before
    // the object goes.
    _stageListeners.listen(MouseEvent::MOUSE_LEAVE, [this](platform::Event&) { onMouseLeave(); });
    _stageListeners.listen(MouseEvent::MOUSE_WHEEL, [this](platform::Event& e) {
        if (auto* m = dynamic_cast<MouseEvent*>(&e)) onMouseWheel(m->delta);
    });
    // _listening records that the signal was really joined, so that destroy() leaves it only in
    // that case.
    if (FeG::signals != nullptr) {
        FeG::signals->gameStarted->add({this, &FeMouse::onGameStart});
        _listening = true;
    }
    platform::Mouse::hide();
}

FeMouse::~FeMouse() {
    destroy();
}

void FeMouse::setContainerVisible(bool value) {
    if (cursorContainer) cursorContainer->visible = value;
}

// Replaces the cursor picture. The graphic may hold a shared Bitmap, shared BitmapData or a
// std::string asset id; an empty value, a null pointer or any other type gives the built-in
// cursor. The match is on the exact type, so a plain character literal is not taken as an id.
void FeMouse::load(const std::any& graphic, double scale, int xOffset, int yOffset) {
    if (_cursor && cursorContainer && cursorContainer->contains(_cursor))
        cursorContainer->removeChild(_cursor);
    if (const auto* bitmap = std::any_cast<std::shared_ptr<platform::Bitmap>>(&graphic); bitmap && *bitmap) {
        _cursor = *bitmap;
    } else if (const auto* data = std::any_cast<std::shared_ptr<platform::BitmapData>>(&graphic);
               data && *data) {
        _cursor = std::make_shared<platform::Bitmap>(*data);
    } else if (const auto* id = std::any_cast<std::string>(&graphic)) {
        // An unknown id gives a picture that shows nothing.
        _cursor = std::make_shared<platform::Bitmap>(
            platform::Assets::exists(*id) ? platform::Assets::getBitmapData(*id, false) : nullptr);
    } else {
        _cursor = std::make_shared<platform::Bitmap>(GraphicCursor::create(0, 0));
    }
    _cursor->x = xOffset;
    _cursor->y = yOffset;
    _cursor->scaleX = scale;
    _cursor->scaleY = scale;
    if (cursorContainer) cursorContainer->addChild(_cursor);
}

// A cursor on show is replaced through load() and not just removed, so the player isn't left
// without one. A hidden one is dropped, and showCursor() loads a new one when needed.
void FeMouse::unload() {
    if (!_cursor) return;
    if (cursorContainer && cursorContainer->visible) {
        load();
    } else {
        if (cursorContainer && cursorContainer->contains(_cursor)) cursorContainer->removeChild(_cursor);
        _cursor = nullptr;
    }
}

// Runs once: the flag makes later calls, such as the destructor's, return at once.
void FeMouse::destroy() {
    if (_destroyed) return;
    _destroyed = true;
    _stageListeners.removeAll();
    cursorContainer = nullptr;
    _cursor = nullptr;
    // Goes through the members' addresses so that the members themselves are nulled, not copies.
    for (auto* button : {&_leftButton, &_middleButton, &_rightButton}) {
        if (*button) (*button)->destroy();
        *button = nullptr;
    }
    _cursorBitmapData = nullptr;
    // The signal keeps only a plain reference to this mouse, so it must be left before the mouse goes.
    if (_listening && FeG::signals != nullptr)
        FeG::signals->gameStarted->detach({this, &FeMouse::onGameStart});
    _listening = false;
}

void FeMouse::reset() {
    for (auto* button : {&_leftButton, &_middleButton, &_rightButton})
        if (*button) (*button)->reset();
}

// Borrows the stored global position for the calculation and puts it back, so the position from
// the last update() survives. Returns the very pointer it was given.
FePoint* FeMouse::currentScreenPosition(FePoint* point) {
    const int32_t gx = _globalScreenX, gy = _globalScreenY;
    if (FeG::gameArea) setGlobalFromGameArea(FeG::gameArea->get_mouseX(), FeG::gameArea->get_mouseY());
    getScreenPosition(nullptr, point);
    _globalScreenX = gx;
    _globalScreenY = gy;
    return point;
}

void FeMouse::update() {
    if (_destroyed) return;
    const double mx = FeG::gameArea ? FeG::gameArea->get_mouseX() : 0;
    const double my = FeG::gameArea ? FeG::gameArea->get_mouseY() : 0;
    setGlobalScreenPositionUnsafe(mx, my);
    if (visible && cursorContainer) {
        cursorContainer->x = mx;
        cursorContainer->y = my;
    }
    _leftButton->update();
    _middleButton->update();
    _rightButton->update();
    // A wheel value lasts through one update(). After an event of 3, the next update() keeps 3 and
    // clears the flag, and the one after sets wheel to 0.
    if (!_wheelUsed) wheel = 0;
    _wheelUsed = false;
}

// set_visible() comes last because it has the final word: a mouse hidden before focus was lost
// ends up with both cursors hidden, even if the system cursor is in use.
void FeMouse::onFocus() {
    reset();
    set_useSystemCursor(useSystemCursor);
    set_visible(_visibleWhenFocusLost);
}

// The old visibility is saved before set_visible(false) overwrites it, and the system cursor is
// shown last because hiding ours hides that one too.
void FeMouse::onFocusLost() {
    _visibleWhenFocusLost = visible;
    if (visible) set_visible(false);
    platform::Mouse::show();
}

void FeMouse::onGameStart() {
    set_visible(visible);
}

// Several events before one update() are not added up; the last delta wins.
void FeMouse::onMouseWheel(int delta) {
    if (!enabled) return;
    _wheelUsed = true;
    wheel = delta;
}

// Releases the right and middle buttons, whose real release may happen outside the stage. The left
// button keeps its state.
void FeMouse::onMouseLeave() {
    if (_rightButton) _rightButton->onUp();
    if (_middleButton) _middleButton->onUp();
}

void FeMouse::showSystemCursor() {
    setContainerVisible(false);
    platform::Mouse::show();
}

// The drawn cursor comes back only if the mouse is meant to be visible.
void FeMouse::hideSystemCursor() {
    platform::Mouse::hide();
    if (visible) setContainerVisible(true);
}

bool FeMouse::set_useSystemCursor(bool value) {
    if (value)
        showSystemCursor();
    else
        hideSystemCursor();
    return useSystemCursor = value;
}

// The drawn cursor is loaded on first need, so a mouse that is never shown needs no picture.
void FeMouse::showCursor() {
    if (useSystemCursor) {
        platform::Mouse::show();
        return;
    }
    if (!_cursor) load();
    setContainerVisible(true);
    platform::Mouse::hide();
}

void FeMouse::hideCursor() {
    setContainerVisible(false);
    platform::Mouse::hide();
}

bool FeMouse::set_visible(bool value) {
    if (value)
        showCursor();
    else
        hideCursor();
    return visible = value;
}

// Returns nothing when position, left button and wheel all equal the last record, so idle frames
// add no entry. The middle and right buttons are not recorded.
std::optional<MouseRecord> FeMouse::record() {
    const int button = _leftButton ? _leftButton->current : 0;
    if (_lastX == _globalScreenX && _lastY == _globalScreenY && _lastLeftButtonState == button &&
        _lastWheel == wheel)
        return std::nullopt;
    _lastX = _globalScreenX;
    _lastY = _globalScreenY;
    _lastLeftButtonState = button;
    _lastWheel = wheel;
    return MouseRecord{_globalScreenX, _globalScreenY, button, wheel};
}

// Applies a recorded state. If the left button goes from PRESSED to RELEASED, a MOUSE_UP is
// dispatched at the recorded point so that stage listeners hear of it. This happens before the
// button is written, so the recorded value replaces whatever the listeners set.
void FeMouse::playback(const MouseRecord& rec) {
    using namespace FeInputStatus;
    const bool wasDown = _lastLeftButtonState == PRESSED || _lastLeftButtonState == JUST_PRESSED;
    const bool nowUp = rec.button == RELEASED || rec.button == JUST_RELEASED;
    if (wasDown && nowUp) {
        MouseEvent up(MouseEvent::MOUSE_UP, rec.x, rec.y);
        if (auto* stage = FeG::get_stage()) stage->dispatchEvent(up);
    }
    if (_leftButton) _leftButton->current = rec.button;
    _lastLeftButtonState = rec.button;
    wheel = rec.wheel;
    _globalScreenX = rec.x;
    _globalScreenY = rec.y;
    // Runs after both coordinates are in place, since the derived positions depend on them.
    updatePositions();
}

} // namespace feather
