/*
 * Starts the platform's application from a test's options, steps it frame by frame on request and
 * shuts it down with the object. Errors that reach the platform's handler end up in the two public
 * fatal fields, where the test can read them.
 */
#include "tests/support/HeadlessPlatform.h"

namespace qvtest {

HeadlessPlatform::HeadlessPlatform(int width, int height, double frameRate, uint32_t background)
    : HeadlessPlatform([&] {
          Options options;
          options.width = width;
          options.height = height;
          options.frameRate = frameRate;
          options.background = background;
          return options;
      }()) {}

HeadlessPlatform::HeadlessPlatform(const Options& options) {
    platform::WindowSettings settings;
    settings.width = options.width;
    settings.height = options.height;
    settings.frameRate = options.frameRate;
    settings.background = options.background;
    settings.flags = options.flags;
    settings.title = options.title;
    _app = platform::Application::start(settings, options.backend);
    if (options.recordFatalErrors)
        _app->onFatalError = [this](int code, const std::string& text) {
            fatalCode = code;
            fatalText = text;
        };
    // Comes after the error handler is set, so that an error escaping this step is already
    // recorded.
    if (options.onLoaded) _app->guarded(options.onLoaded);
}

HeadlessPlatform::~HeadlessPlatform() {
    // Drop the stage's children so nothing they hold outlives the test.
    if (_app->stage()) _app->root()->removeChildren();
    // Comes last, because clearing the root above still needs the running application.
    platform::Application::shutdown();
}

void HeadlessPlatform::step(int frames) {
    for (int i = 0; i < frames; ++i)
        _app->stepFrame();
}

uint32_t HeadlessPlatform::pixel(int x, int y) const {
    auto f = frame();
    // Without a frame the answer is 0, the same as for a pixel whose value is 0.
    return f ? f->getPixel32(x, y) : 0;
}

} // namespace qvtest
