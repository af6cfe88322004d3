/*
 * Hands the frame over, midway through the walk of the display list, to a callback that draws with
 * direct GL calls. What the renderer still holds back is flushed first, so the callback's pixels
 * land on top of it.
 */
#include "platform/drawing/OpenGLView.h"

#include "platform/display/Stage.h"
#include "platform/drawing/GLContext.h"
#include "platform/drawing/Renderer.h"
#include "platform/window/Application.h"

namespace platform {

bool OpenGLView::isSupported() {
    return GLContext::current() != nullptr;
}

void OpenGLView::renderSelf(Renderer& renderer, const Matrix&, const ColorTransform&) {
    GLContext* gl = GLContext::current();
    if (gl == nullptr || !render) return;
    // Only the window's own renderer shares the GL context; an off-screen bitmap draw does not.
    Application* app = Application::current();
    if (app == nullptr || !app->drawsWith(renderer)) return;
    renderer.flushForNativeDrawing();
    gl->sync();
    const Stage* stage = get_stage();
    // Without a stage the callback still runs, with an empty rectangle.
    const Rectangle rect(0, 0, stage ? stage->get_stageWidth() : 0, stage ? stage->get_stageHeight() : 0);
    GLContext::DrawState state(*gl);
    app->guarded([&] { render(rect); });
}

} // namespace platform
