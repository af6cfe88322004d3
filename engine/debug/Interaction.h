#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/FeTypedGroup.h"
#include "engine/debug/DebugListeners.h"
#include "engine/debug/Window.h"
#include "engine/math/FeOwned.h"
#include "engine/math/FePoint.h"

namespace platform {
class BitmapData;
class Graphics;
class Sprite;
} // namespace platform

namespace feather {

class FeObject;
class FePointer;
class Tool;

// The debugger window titled "Tools" through which a developer picks objects of the running state
// with the mouse, drags them and removes them. It keeps the tools and shows their buttons, holds the
// selection, turns platform mouse and key events into per-update flags for the tools, follows the
// pointer in world coordinates and shows the active tool's cursor. It acts only while the debugger is
// shown and the window is visible; its owner calls update once per frame.
class Interaction : public Window {
public:
    // Throws, leaving nothing made, when the engine's post-draw signal or the debugger's
    // visibility signal does not exist.
    explicit Interaction(const std::shared_ptr<platform::Sprite>& container);
    ~Interaction() override;

    std::shared_ptr<Tool> activeTool;
    // In the order the objects were selected.
    std::shared_ptr<FeTypedGroup<FeObject>> selectedItems;
    // The pointer in world coordinates, moved to the centre of the active cursor picture.
    FeOwned<FePoint> featherPointer;
    // A press / a release reached the stage since the last active update.
    bool pointerJustPressed = false;
    bool pointerJustReleased = false;
    bool pointerPressed = false;
    // The debugger overlay the window lives in; held weakly, as it holds the window.
    std::weak_ptr<platform::Sprite> _container;
    // One hidden child sprite per registered cursor, named by its tool.
    std::shared_ptr<platform::Sprite> _customCursor;
    std::vector<std::shared_ptr<Tool>> _tools;
    // Counts active updates; key events are stamped with it.
    int32_t _turn = 2;
    std::map<int32_t, int32_t> _keysDown;
    std::map<int32_t, int32_t> _keysUp;
    bool _wasMouseVisible = false;
    bool _wasUsingSystemCursor = false;
    // The pointer is over the debugger overlay.
    bool _debuggerInteraction = false;
    std::shared_ptr<FePointer> _featherPointer;

    void destroy() override;
    void toggleVisible() override;
    void update() override;
    virtual void handleDebuggerVisibilityChanged();
    virtual void updateMouse(platform::Event& event);
    virtual void handleMouseClick(platform::Event& event);
    virtual void handleMouseInDebugger(platform::Event& event);
    virtual void handleKeyEvent(platform::Event& event);
    virtual void addTool(const std::shared_ptr<Tool>& tool);
    virtual bool isActive();
    virtual void postDraw();
    // Only in the bitmap-copy render mode; null in tile mode.
    virtual std::shared_ptr<platform::Graphics> getDebugGraphics();
    virtual void drawItemsSelection();
    virtual void registerCustomCursor(const std::string& name,
                                      const std::shared_ptr<platform::BitmapData>& icon);
    virtual void updateCustomCursors();
    virtual void saveSystemCursorInfo();
    virtual void restoreSystemCursor();
    // The active tool chosen again leaves no tool active.
    virtual void setActiveTool(const std::shared_ptr<Tool>& tool);
    virtual void setSystemCursorVisibility(bool value);
    virtual void setToolsCursorVisibility(bool value);
    virtual void clearSelection();
    // A key-down for the key arrived during this turn.
    virtual bool keyPressed(int32_t key);
    // The key's last key-up arrived during the previous turn.
    virtual bool keyJustPressed(int32_t key);

    // The first tool that is a T (or derives from it).
    template <class T> std::shared_ptr<T> getTool() const {
        for (const auto& tool : _tools)
            if (auto found = std::dynamic_pointer_cast<T>(tool)) return found;
        return nullptr;
    }

private:
    void listenToSignals();
    void stopListeningToSignals();
    bool _listeningToSignals = false;
    DebugListeners _stageListeners;
    DebugListeners _containerListeners;
};

} // namespace feather
