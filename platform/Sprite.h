/*
 * Declares a display container that also holds a shared vector drawing, shown beneath its
 * children, along with its button and mouse flags.
 */
#pragma once
#include "platform/DisplayObjectContainer.h"
#include "platform/Graphics.h"

namespace platform {

class Sprite : public DisplayObjectContainer {
public:
    Sprite();
    // Drawn beneath the children.
    std::shared_ptr<Graphics> graphics;
    bool buttonMode = false;
    bool mouseEnabled = true;
    bool mouseChildren = true;

protected:
    void renderSelf(Renderer& renderer, const Matrix& m, const ColorTransform& ct) override;
};

} // namespace platform
