/*
 * Runs the tools over one shared selection, with platform events feeding state that update
 * consumes. The mouse and key listeners mostly just record: pointer position, press and release
 * flags, and key stamps taken from the turn counter. update lets the tools read that state, then
 * advances the turn and clears the flags. Drawing is separate: the post-draw signal makes the
 * tools draw and then outlines the selection. The signals hold raw pointers to the window, so
 * destroy or the destructor must disconnect them.
 */
#include "engine/debug/Interaction.h"

#include "engine/core/base/BaseScaleMode.h"
#include "engine/core/base/FeError.h"
#include "engine/core/base/FeG.h"
#include "engine/core/base/FeSignal0.h"
#include "engine/core/base/SignalFrontEnd.h"
#include "engine/debug/DebuggerFrontEnd.h"
#include "engine/debug/Eraser.h"
#include "engine/debug/Mover.h"
#include "engine/debug/Pointer.h"
#include "engine/debug/Tool.h"
#include "engine/debug/icons/GraphicInteractive.h"
#include "engine/graphics/FeSpriteUtil.h"
#include "engine/input/FePointer.h"
#include "engine/input/mouse/FeMouse.h"
#include "engine/math/FeDestroyUtil.h"
#include "engine/math/FeMath.h"
#include "engine/objects/FeCamera.h"
#include "engine/objects/FeObject.h"
#include "engine/text/FeSystemButton.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"
#include "platform/drawing/BitmapData.h"
#include "platform/drawing/Graphics.h"
#include "platform/input/KeyboardEvent.h"
#include "platform/input/MouseEvent.h"

namespace feather {

namespace {

bool signalsExist() {
    return FeG::signals && FeG::signals->postDraw && FeG::debugger && FeG::debugger->visibilityChanged;
}

void requireSignals() {
    if (!signalsExist())
        throw Error("The interaction window needs FeG.signals.postDraw and FeG.debugger.visibilityChanged");
}

// Checked before the window itself is made, so a failed construction leaves nothing listening, no
// window number taken and nothing added to the container.
const char* titleAfterCheck() {
    requireSignals();
    return "Tools";
}

} // namespace

Interaction::Interaction(const std::shared_ptr<platform::Sprite>& container)
    : Window(titleAfterCheck(), std::make_shared<GraphicInteractive>(0, 0), 40, 25, false, std::nullopt,
             false) {
    _featherPointer = std::make_shared<FePointer>();
    featherPointer = FePoint::get(0, 0);
    selectedItems = std::make_shared<FeTypedGroup<FeObject>>();

    reposition(2, 100);
    _container = container;
    // Must exist before the tools are added, because registerCustomCursor drops a picture when
    // there is no sprite to hold it.
    _customCursor = std::make_shared<platform::Sprite>();
    _customCursor->mouseEnabled = false;
    _customCursor->mouseChildren = false;
    if (container) container->addChild(_customCursor);

    // Tools update in the order added, so Pointer has already changed the selection when Mover
    // handles the same press.
    addTool(std::make_shared<Pointer>());
    addTool(std::make_shared<Mover>());
    addTool(std::make_shared<Eraser>());

    listenToSignals();

    std::shared_ptr<platform::EventDispatcher> stage = DebugListeners::currentStage();
    using platform::KeyboardEvent;
    using platform::MouseEvent;
    _stageListeners.listen(stage, MouseEvent::MOUSE_MOVE, [this](platform::Event& e) { updateMouse(e); });
    _stageListeners.listen(stage, MouseEvent::MOUSE_DOWN,
                           [this](platform::Event& e) { handleMouseClick(e); });
    _stageListeners.listen(stage, MouseEvent::MOUSE_UP, [this](platform::Event& e) { handleMouseClick(e); });
    _stageListeners.listen(stage, KeyboardEvent::KEY_DOWN, [this](platform::Event& e) { handleKeyEvent(e); });
    _stageListeners.listen(stage, KeyboardEvent::KEY_UP, [this](platform::Event& e) { handleKeyEvent(e); });
    _containerListeners.listen(container, MouseEvent::MOUSE_OVER,
                               [this](platform::Event& e) { handleMouseInDebugger(e); });
    _containerListeners.listen(container, MouseEvent::MOUSE_OUT,
                               [this](platform::Event& e) { handleMouseInDebugger(e); });
}

Interaction::~Interaction() {
    // Dropped without destroy, it still must not be called by the signals or by its tools' buttons.
    stopListeningToSignals();
    for (const auto& tool : _tools)
        if (tool) tool->_brain = nullptr;
}

void Interaction::listenToSignals() {
    FeG::signals->postDraw->add({this, &Interaction::postDraw});
    FeG::debugger->visibilityChanged->add({this, &Interaction::handleDebuggerVisibilityChanged});
    _listeningToSignals = true;
}

void Interaction::stopListeningToSignals() {
    // Both destroy and the destructor come here, and the flag makes the second call do nothing.
    // The signals are checked again because they may be gone by then.
    if (!_listeningToSignals) return;
    if (FeG::signals && FeG::signals->postDraw)
        FeG::signals->postDraw->remove({this, &Interaction::postDraw});
    if (FeG::debugger && FeG::debugger->visibilityChanged)
        FeG::debugger->visibilityChanged->remove({this, &Interaction::handleDebuggerVisibilityChanged});
    _listeningToSignals = false;
}

void Interaction::destroy() {
    // Throws before anything is released, so a failed call leaves the window as it was.
    requireSignals();
    stopListeningToSignals();
    _stageListeners.removeAll();
    _containerListeners.removeAll();
    if (_customCursor) {
        if (auto* parent = _customCursor->get_parent()) parent->removeChild(_customCursor);
        _customCursor.reset();
    }
    // A button may still be clicked after this; a tool without a brain ignores it.
    for (const auto& tool : _tools)
        if (tool) tool->_brain = nullptr;
    FeDestroyUtil::destroyArray(&_tools);
    if (selectedItems) {
        // Only the selection goes: destroying the group with its members would destroy the selected
        // objects of the running game.
        selectedItems->clear();
        selectedItems = FeDestroyUtil::destroy(selectedItems);
    }
    featherPointer.reset();
    _keysDown.clear();
    _keysUp.clear();
}

void Interaction::toggleVisible() {
    Window::toggleVisible();
    // Read after the base call, so this is the new state. Clearing the tool turns the system
    // cursor on, so the saved cursor settings have to be restored after it or they would be
    // overwritten.
    if (!visible) {
        setActiveTool(nullptr);
        restoreSystemCursor();
    }
}

void Interaction::update() {
    if (!isActive()) return;
    updateCustomCursors();
    for (std::size_t i = 0; i < _tools.size(); ++i) {
        std::shared_ptr<Tool> tool = _tools[i];
        if (tool) tool->update();
    }
    // Comes after the tools: a key-down stamped 5 counts as pressed only while the turn is 5, and
    // the press and release flags must last until the tools have read them.
    _turn++;
    pointerJustPressed = pointerJustReleased = false;
}

void Interaction::handleDebuggerVisibilityChanged() {
    if (FeG::debugger && FeG::debugger->visible)
        saveSystemCursorInfo();
    else
        restoreSystemCursor();
}

void Interaction::updateMouse(platform::Event& event) {
    const auto& mouse = static_cast<platform::MouseEvent&>(event);
    const double scaleX = FeG::scaleMode && FeG::scaleMode->scale ? FeG::scaleMode->scale->x : 1.0;
    const double scaleY = FeG::scaleMode && FeG::scaleMode->scale ? FeG::scaleMode->scale->y : 1.0;
    double offsetX = 0, offsetY = 0;
    if (activeTool && activeTool->cursor) {
        offsetX = activeTool->cursor->width / scaleX * 0.5;
        offsetY = activeTool->cursor->height / scaleY * 0.5;
    }
    if (_customCursor) {
        _customCursor->x = mouse.stageX + offsetX;
        _customCursor->y = mouse.stageY + offsetY;
    }
    if (!_featherPointer || !featherPointer) return;
    _featherPointer->_globalScreenX = FeMath::toInt(mouse.stageX / scaleX);
    _featherPointer->_globalScreenY = FeMath::toInt(mouse.stageY / scaleY);
    _featherPointer->updatePositions();
    featherPointer->set(_featherPointer->x + offsetX, _featherPointer->y + offsetY);
}

void Interaction::handleMouseClick(platform::Event& event) {
    // A click on a tool's button (or any system button) is no press of the pointer.
    if (dynamic_cast<FeSystemButton*>(event.target) != nullptr) return;
    // Each event sets one flag and clears the other, so of a press and a release between two
    // updates only the later one is seen; pointerPressed keeps the held state across updates.
    pointerJustPressed = event.type == platform::MouseEvent::MOUSE_DOWN;
    pointerJustReleased = event.type == platform::MouseEvent::MOUSE_UP;
    if (pointerJustPressed) pointerPressed = true;
    if (pointerJustReleased) pointerPressed = false;
}

void Interaction::handleMouseInDebugger(platform::Event& event) {
    if (!isActive()) return;
    if (event.type == platform::MouseEvent::MOUSE_OVER)
        _debuggerInteraction = true;
    else if (event.type == platform::MouseEvent::MOUSE_OUT)
        _debuggerInteraction = false;
    event.stopPropagation();
}

void Interaction::handleKeyEvent(platform::Event& event) {
    const int32_t key = static_cast<platform::KeyboardEvent&>(event).keyCode;
    if (event.type == platform::KeyboardEvent::KEY_DOWN)
        _keysDown[key] = _turn;
    else if (event.type == platform::KeyboardEvent::KEY_UP)
        _keysUp[key] = _turn;
}

void Interaction::addTool(const std::shared_ptr<Tool>& tool) {
    if (!tool) return;
    tool->init(this);
    _tools.push_back(tool);
    if (tool->button) {
        // The count includes tools without a button. The first tool's button stands at x 10 and
        // the second's at 30, both with a width of 55; a button on the third tool would stand at
        // 50 and need a width of 60.
        const auto count = static_cast<int32_t>(_tools.size());
        tool->button->x = 20 * count - 10;
        tool->button->y = 20;
        addChild(tool->button);
        resize(std::max(20 * count, 55), 35);
    }
}

bool Interaction::isActive() {
    return FeG::debugger && FeG::debugger->visible && visible;
}

void Interaction::postDraw() {
    if (!isActive()) return;
    for (std::size_t i = 0; i < _tools.size(); ++i) {
        std::shared_ptr<Tool> tool = _tools[i];
        if (tool) tool->draw();
    }
    drawItemsSelection();
}

std::shared_ptr<platform::Graphics> Interaction::getDebugGraphics() {
    if (!FeG::renderBlit) return nullptr;
    FeSpriteUtil::init();
    // The graphics object is shared and reused, so the last frame's outlines must go before new
    // ones are drawn.
    FeSpriteUtil::flashGfx->clear();
    return FeSpriteUtil::flashGfx;
}

void Interaction::drawItemsSelection() {
    std::shared_ptr<platform::Graphics> g = getDebugGraphics();
    if (!g || !selectedItems) return;
    const std::shared_ptr<FeCamera> camera = FeG::camera;
    const double scrollX = camera && camera->scroll ? camera->scroll->x : 0.0;
    const double scrollY = camera && camera->scroll ? camera->scroll->y : 0.0;
    for (int32_t i = 0; i < selectedItems->length; ++i) {
        auto member = std::dynamic_pointer_cast<FeObject>(selectedItems->basicMemberAt(i));
        if (!member || !member->scrollFactor || !member->isOnScreen()) continue;
        g->lineStyle(1.5, 0xFF0000);
        // Subtracting the scroll turns world into camera coordinates: an object at x 150 with the
        // camera scrolled to 100 is outlined at 50.
        g->drawRect(member->x - scrollX, member->y - scrollY, member->get_width(), member->get_height());
    }
    if (FeG::renderBlit && camera && camera->buffer) camera->buffer->draw(FeSpriteUtil::flashGfxSprite);
}

void Interaction::registerCustomCursor(const std::string& name,
                                       const std::shared_ptr<platform::BitmapData>& icon) {
    if (!icon || !_customCursor) return;
    auto sprite = std::make_shared<platform::Sprite>();
    sprite->visible = false;
    sprite->name = name;
    sprite->addChild(std::make_shared<platform::Bitmap>(icon));
    _customCursor->addChild(sprite);
}

void Interaction::updateCustomCursors() {
    // The active tool's name picks the picture, since each child carries the name it was
    // registered under. A tool without a cursor, or a pointer over the overlay, gets the system
    // cursor instead.
    if (activeTool && !_debuggerInteraction && activeTool->cursor) {
        if (!_customCursor) return;
        const std::string name = activeTool->getName();
        for (const auto& child : _customCursor->children())
            child->visible = child->name == name;
    } else if (FeG::mouse) {
        FeG::mouse->set_useSystemCursor(true);
    }
}

void Interaction::saveSystemCursorInfo() {
    if (!FeG::mouse) return;
    _wasMouseVisible = FeG::mouse->visible;
    _wasUsingSystemCursor = FeG::mouse->useSystemCursor;
}

void Interaction::restoreSystemCursor() {
    if (FeG::mouse) {
        FeG::mouse->set_useSystemCursor(_wasUsingSystemCursor);
        FeG::mouse->set_visible(_wasMouseVisible);
    }
    if (_customCursor) _customCursor->visible = false;
}

void Interaction::setActiveTool(const std::shared_ptr<Tool>& tool) {
    // The parameter may refer to activeTool itself, which is reassigned below; the copy keeps the
    // choice valid.
    std::shared_ptr<Tool> chosen = tool;
    if (activeTool) {
        activeTool->deactivate();
        // The eraser has no button to dim.
        if (activeTool->button) activeTool->button->set_toggled(true);
    }
    // With tool A active, choosing A again ends in null after A was deactivated and dimmed, so the
    // system cursor returns; choosing B deactivates A and then goes on to B.
    if (chosen == activeTool) chosen = nullptr;
    activeTool = chosen;
    if (!chosen) {
        setSystemCursorVisibility(true);
        return;
    }
    setToolsCursorVisibility(true);
    if (chosen->button) chosen->button->set_toggled(false);
    // activeTool is already set here, so activate may call setActiveTool again;
    // updateCustomCursors reads the field and not chosen, and so follows that newer choice.
    chosen->activate();
    updateCustomCursors();
}

void Interaction::setSystemCursorVisibility(bool value) {
    if (FeG::mouse) FeG::mouse->set_useSystemCursor(value);
    if (_customCursor) _customCursor->visible = !value;
}

void Interaction::setToolsCursorVisibility(bool value) {
    if (FeG::mouse) FeG::mouse->set_useSystemCursor(false);
    if (!_customCursor) return;
    _customCursor->visible = value;
    if (!value)
        for (const auto& child : _customCursor->children())
            child->visible = false;
}

void Interaction::clearSelection() {
    if (selectedItems) selectedItems->clear();
}

bool Interaction::keyPressed(int32_t key) {
    auto it = _keysDown.find(key);
    // A key-down in turn 5 gives 5 >= 5, true until update makes the turn 6; a held key counts
    // again only when another key-down arrives. An unknown key gives 0, which is below the
    // starting turn of 2.
    return (it == _keysDown.end() ? 0 : it->second) >= _turn;
}

bool Interaction::keyJustPressed(int32_t key) {
    auto it = _keysUp.find(key);
    // A key-up in turn 5 gives 6 - 5 = 1 during turn 6 and 2 in the turn after. An unknown key's 0
    // would match only turn 1, and counting starts at 2.
    return _turn - (it == _keysUp.end() ? 0 : it->second) == 1;
}

} // namespace feather
