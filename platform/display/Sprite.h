/*
 * Gives a display container a drawing of its own and switches for the pointer. Stage's hit search
 * reads the switches through the virtual getters.
 */
#pragma once
#include "platform/display/DisplayObjectContainer.h"
#include "platform/drawing/Graphics.h"

namespace platform {

class Sprite : public DisplayObjectContainer {
public:
    Sprite();
    // Drawn beneath the children.
    std::shared_ptr<Graphics> graphics;
    bool buttonMode = false;
    bool mouseEnabled = true;
    // With mouseEnabled false and this true, children can still be hit while the sprite's own
    // drawing lets the pointer through.
    bool mouseChildren = true;

    bool isInteractive() const override { return true; }
    bool receivesMouse() const override { return mouseEnabled; }
    bool passesMouseToChildren() const override { return mouseChildren; }
    bool hitTestOwnContent(double localX, double localY) override;

protected:
    void renderSelf(Renderer& renderer, const Matrix& m, const ColorTransform& ct) override;
};

} // namespace platform
