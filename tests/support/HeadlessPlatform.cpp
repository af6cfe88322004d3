#include "tests/support/HeadlessPlatform.h"

namespace qvtest {

HeadlessPlatform::HeadlessPlatform(int width, int height, double frameRate, uint32_t background) {
    platform::WindowSettings settings;
    settings.width = width;
    settings.height = height;
    settings.frameRate = frameRate;
    settings.background = background;
    settings.title = "test";
    _app = platform::Application::start(settings, platform::Backend::Headless);
    _app->onFatalError = [this](int code, const std::string& text) {
        fatalCode = code;
        fatalText = text;
    };
}

HeadlessPlatform::~HeadlessPlatform() {
    // Drop the stage's children so nothing they hold outlives the test.
    if (_app->stage()) _app->root()->removeChildren();
    platform::Application::shutdown();
}

void HeadlessPlatform::step(int frames) {
    for (int i = 0; i < frames; ++i)
        _app->stepFrame();
}

uint32_t HeadlessPlatform::pixel(int x, int y) const {
    auto f = frame();
    return f ? f->getPixel32(x, y) : 0;
}

} // namespace qvtest
