#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/base/IFeDestroyable.h"
#include "engine/debug/DebugListeners.h"
#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"
#include "platform/display/Sprite.h"

namespace platform {
class Bitmap;
class BitmapData;
class Event;
class TextField;
} // namespace platform

namespace feather {

class FeSystemButton;

// A debugger window: a dark title bar with a title and an optional icon over a translucent grey body
// with a shadow strip beneath, an optional resize handle and an optional close button. It is dragged by
// its title bar and resized by its handle, following platform mouse events on the stage, and stays
// inside its bounds and between its minimum and maximum size. A window without a close button is
// numbered and remembers whether it is shown under "windowSettings" in the engine's saved record.
class Window : public platform::Sprite, public IFeDestroyable {
public:
    static constexpr uint32_t BG_COLOR = 0xDD5F5F5F;
    static constexpr uint32_t HEADER_COLOR = 0xBB000000;
    static constexpr double HEADER_ALPHA = 0.8;
    static constexpr int32_t HEADER_HEIGHT = 15;
    // Windows without a close button made so far; never goes down.
    static int32_t WINDOW_AMOUNT;

    explicit Window(const std::string& Title, const std::shared_ptr<platform::BitmapData>& Icon = nullptr,
                    double Width = 0, double Height = 0, bool Resizable = true,
                    const std::optional<platform::Rectangle>& Bounds = std::nullopt, bool Closable = false);
    ~Window() override;

    // Null after destroy.
    std::optional<platform::Point> minSize;
    std::optional<platform::Point> maxSize;
    // The button that shows and hides this window, when its owner gives it one.
    std::shared_ptr<FeSystemButton> toggleButton;

    int32_t _width = 0;
    // Title bar included.
    int32_t _height = 0;
    std::optional<platform::Rectangle> _bounds;
    std::shared_ptr<platform::Bitmap> _background;
    std::shared_ptr<platform::Bitmap> _header;
    std::shared_ptr<platform::Bitmap> _shadow;
    std::shared_ptr<platform::TextField> _title;
    std::shared_ptr<platform::Bitmap> _handle;
    std::shared_ptr<FeSystemButton> _closeButton;
    bool _overHeader = false;
    bool _overHandle = false;
    // The press's offset: from the window's corner for a drag, to its far corner for a resize.
    std::optional<platform::Point> _drag;
    bool _dragging = false;
    bool _resizing = false;
    bool _resizable = true;
    bool _closable = false;
    // Index in "windowSettings"; 0 for a window with a close button.
    int32_t _id = 0;

    void destroy() override;
    virtual void resize(double Width, double Height);
    virtual void reposition(double X, double Y);
    // Sets the bounds and the largest size; neither the size nor the position is applied again.
    virtual void updateBounds(const std::optional<platform::Rectangle>& Bounds);
    virtual void setVisible(bool Value);
    virtual void toggleVisible();
    virtual void putOnTop();
    virtual void loadSaveData();
    virtual void initSaveData();
    // Called once per frame by the window's owner; derived windows do their work here.
    virtual void update() {}
    virtual void init(platform::Event& event);
    virtual void onMouseMove(platform::Event& event);
    virtual void onMouseDown(platform::Event& event);
    virtual void onMouseUp(platform::Event& event);
    virtual void bound();
    virtual void updateSize();
    virtual void close();

    bool listeningToMouse() const { return !_stageMouse.empty(); }
    bool waitingForFirstFrame() const { return !_enterFrame.empty(); }

private:
    DebugListeners _enterFrame;
    DebugListeners _stageMouse;
    platform::ListenerId _pressId = 0;
};

} // namespace feather
