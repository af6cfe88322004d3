/*
 * Connects a sprite's own drawing to hit testing and rendering; `graphics` is a public pointer
 * that may be cleared, hence the null checks.
 */
#include "platform/display/Sprite.h"
#include "platform/drawing/Renderer.h"

namespace platform {

Sprite::Sprite() : graphics(std::make_shared<Graphics>()) {}

bool Sprite::hitTestOwnContent(double localX, double localY) {
    return graphics && graphics->hitTest(localX, localY);
}

void Sprite::renderSelf(Renderer& renderer, const Matrix& m, const ColorTransform& ct) {
    if (graphics) renderer.drawGraphics(*graphics, m, ct);
}

} // namespace platform
