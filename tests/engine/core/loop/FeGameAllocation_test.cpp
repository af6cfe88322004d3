// The steady frame of the game object allocates nothing.
#include "engine/core/base/FeBasic.h"
#include "engine/core/base/FeG.h"
#include "engine/core/loop/FeState.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"
#include "platform/drawing/BitmapData.h"
#include "platform/window/Lib.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/EngineHarness.h"

#include <gtest/gtest.h>

using qvtest::AllocationCounter;

namespace {

using feather::FeG;

// A member that redraws its own display object every frame, as a game object animating a vector
// shape or repainting a bitmap would.
class Redrawing : public feather::FeBasic {
public:
    // Shares both objects with the display list, so what is drawn here shows up without being
    // added again.
    Redrawing(std::shared_ptr<platform::Sprite> shape, std::shared_ptr<platform::BitmapData> pixels)
        : _shape(std::move(shape)), _pixels(std::move(pixels)) {}

    void update(double elapsed) override {
        // Counted in update and not in draw, so if several updates precede a draw, the picture
        // moves on by as many steps.
        ++_frame;
        feather::FeBasic::update(elapsed);
    }
    void draw() override {
        auto& g = *_shape->graphics;
        // Starting from empty with the same commands each time keeps the amount of drawing data
        // constant, so buffers that have grown once can be enough from then on.
        g.clear();
        g.lineStyle(1.0, 0xFFFFFF);
        g.beginFill(0xFF00FF, 0.5);
        // The x position runs from 0 to 19 and starts over, so the shape changes from one frame to
        // the next.
        g.drawRect(_frame % 20, 10, 30, 20);
        g.drawCircle(60, 40, 12);
        g.drawRoundRect(90, 10, 40, 30, 8);
        g.endFill();
        g.moveTo(0, 0);
        g.lineTo(100, 5);
        // Touches row 0 only, one column further each time and wrapping at the width. The rest of
        // the bitmap keeps its first colour, which the test reads back.
        _pixels->setPixel32(_frame % _pixels->width, 0, 0xFF000000u | static_cast<uint32_t>(_frame));
    }

private:
    std::shared_ptr<platform::Sprite> _shape;
    std::shared_ptr<platform::BitmapData> _pixels;
    int _frame = 0;
};

// Fills the display list with a mixed scene and adds the members that run each frame. The display
// objects hang under the root, while the state itself holds only the members.
class BusyState : public feather::FeState {
public:
    void create() override {
        auto root = platform::Lib::current();
        auto layer = std::make_shared<platform::Sprite>();
        for (int i = 0; i < 50; ++i) {
            auto s = std::make_shared<platform::Sprite>();
            // Alternates between opaque and translucent squares, and every third one is rotated
            // below, so the frame mixes these ways of drawing.
            s->graphics->beginFill(0xFFF769, i % 2 ? 1.0 : 0.6);
            s->graphics->drawRect(0, 0, 4, 4);
            s->graphics->endFill();
            s->x = (i * 37) % 600;
            s->y = (i * 53) % 340;
            s->rotation = i % 3 == 0 ? 30 : 0;
            layer->addChild(s);
        }
        // Shown by the picture and also repainted by the Redrawing member, so the bitmap on screen
        // is one that changes.
        auto pixels = std::make_shared<platform::BitmapData>(32, 16, true, 0xFF3366AA);
        auto picture = std::make_shared<platform::Bitmap>(pixels);
        picture->x = 200;
        picture->y = 100;
        layer->addChild(picture);
        auto shape = std::make_shared<platform::Sprite>();
        layer->addChild(shape);
        root->addChild(layer);
        for (int i = 0; i < 5; ++i)
            add(std::make_shared<feather::FeBasic>());
        add(std::make_shared<Redrawing>(shape, pixels));
    }
};

// The name also becomes the test's name, so it must consist of letters and digits.
struct StepCase {
    const char* name;
    bool fixedTimestep;
    int msPerFrame;
};

class SteadyFrame : public ::testing::TestWithParam<StepCase> {};

TEST_P(SteadyFrame, AllocatesNothing) {
    const StepCase& c = GetParam();
    auto harness = qvtest::EngineHarness::bootEngine([] { return std::make_shared<BusyState>(); });
    FeG::fixedTimestep = c.fixedTimestep;
    // The first frames create the state and let every buffer reach its working size.
    harness->step(5, c.msPerFrame);
    long allocations = 0;
    {
        AllocationCounter counter;
        harness->step(30, c.msPerFrame);
        // Copies the count out while the counter is still in scope, so the work of the checks
        // below stays out of it.
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0);
    // The frames still drew: the redrawn bitmap is on screen.
    EXPECT_EQ(harness->pixel(220, 110), 0xFF3366AAu);
}

INSTANTIATE_TEST_SUITE_P(FeGame, SteadyFrame,
                         ::testing::Values(StepCase{"VariableStep", false, 16},
                                           StepCase{"FixedStepSeveralUpdatesPerFrame", true, 50}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
