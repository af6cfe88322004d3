#pragma once
#include "platform/display/DisplayObject.h"
#include "platform/display/Rectangle.h"

#include <functional>

namespace platform {

// A display object that draws itself with direct GL calls (see GL) at its place in the display list:
// when the list is drawn, whatever lies beneath it has been drawn already and `render` is called with
// the stage's rectangle. Its position, scale and alpha do not apply to what it draws.
class OpenGLView : public DisplayObject {
public:
    // Whether the window's renderer draws with OpenGL; where it does not, views draw nothing.
    static bool isSupported();

    std::function<void(const Rectangle&)> render;

protected:
    void renderSelf(Renderer& renderer, const Matrix& m, const ColorTransform& ct) override;
};

} // namespace platform
