/*
 * Checks the list that owns the game's cameras: adding, removing and resetting them, running each
 * frame phase over them, and passing on effects, colours and size changes. The first fixture runs
 * without a game and uses recording cameras, so the order of calls can be compared as a list of
 * strings. The second boots the engine to see where camera sprites land in the display list. Both
 * rely on the global FeG state, which is set up before each test and cleared after it.
 */
#include "engine/objects/CameraFrontEnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/base/FeG.h"
#include "engine/core/base/SignalFrontEnd.h"
#include "engine/core/loop/FeGame.h"
#include "engine/core/loop/FeState.h"
#include "engine/input/mouse/FeMouse.h"
#include "engine/sound/FeSoundTray.h"
#include "engine/text/FeFocusLostScreen.h"
#include "platform/display/Sprite.h"
#include "platform/drawing/Graphics.h"
#include "tests/engine/objects/FeCameraFixture.h"
#include "tests/support/EngineHarness.h"

using namespace feather;

namespace {

// Shared by all recording cameras so that the order between cameras is kept, not just the order
// within one.
std::vector<std::string> frontEndCalls;

// Records the frame operations the front end runs on it.
class FrontEndRecordingCamera : public FeCamera {
public:
    explicit FrontEndRecordingCamera(std::string Name) : FeCamera(0, 0, 320, 240), name(std::move(Name)) {}
    std::string name;
    void update(double elapsed) override { frontEndCalls.push_back(name + " update"); }
    void clearDrawStack() override { frontEndCalls.push_back(name + " clear"); }
    void fill(uint32_t Color, bool BlendAlpha, double FxAlpha, platform::Graphics* graphics) override {
        char text[64];
        // The colour is padded to six hex digits but not cut to six, so a colour that still
        // carried alpha bits would print longer and fail the comparison.
        std::snprintf(text, sizeof text, " fill %06X %d %.4f", Color, BlendAlpha ? 1 : 0, FxAlpha);
        frontEndCalls.push_back(name + text);
    }
    void render() override { frontEndCalls.push_back(name + " render"); }
    void drawFX() override { frontEndCalls.push_back(name + " fx"); }
    void onResize() override { frontEndCalls.push_back(name + " resize"); }
};

class CameraFrontEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        frontEndCalls.clear();
        FeG::width = 640;
        FeG::height = 480;
        // The clear and fill calls expected in the frame test are made with this flag on.
        FeG::renderTile = true;
        FeG::signals = std::make_shared<SignalFrontEnd>();
        FeG::cameras = std::make_shared<CameraFrontEnd>();
        front = FeG::cameras;
        // The listeners capture the fixture itself and write to its vectors, so TearDown lets go
        // of the front end while those vectors still exist.
        front->cameraAdded->add(FeSignalListener<std::shared_ptr<FeCamera>>::of(
            [this](std::shared_ptr<FeCamera> c) { added.push_back(c); }));
        front->cameraRemoved->add(FeSignalListener<std::shared_ptr<FeCamera>>::of(
            [this](std::shared_ptr<FeCamera> c) { removed.push_back(c); }));
    }
    void TearDown() override {
        front = nullptr;
        FeG::camera = nullptr;
        FeG::cameras = nullptr;
        FeG::signals = nullptr;
        FeG::renderTile = false;
        FeG::width = FeG::height = 0;
        frontEndCalls.clear();
    }
    // Makes a camera without adding it, so a test can also use one the front end does not know.
    std::shared_ptr<FrontEndRecordingCamera> camera(const std::string& name) {
        return std::make_shared<FrontEndRecordingCamera>(name);
    }
    std::shared_ptr<CameraFrontEnd> front;
    std::vector<std::shared_ptr<FeCamera>> added, removed;
};

TEST_F(CameraFrontEndTest, ListIsTheDefaultCameraList) {
    // Compares the pointers, not the contents: both names must refer to one list, or cameras added
    // later would not become defaults.
    EXPECT_EQ(FeCamera::defaultCameras, front->list);
    EXPECT_TRUE(front->list->empty());
    EXPECT_FALSE(front->useBufferLocking);
}

TEST_F(CameraFrontEndTest, AddNumbersAndAnnounces) {
    auto a = camera("a"), b = camera("b");
    EXPECT_EQ(front->add(a), a);
    front->add(b);
    // The ID is the camera's index in the list.
    EXPECT_EQ(a->ID, 0);
    EXPECT_EQ(b->ID, 1);
    EXPECT_EQ(added, (std::vector<std::shared_ptr<FeCamera>>{a, b}));
}

TEST_F(CameraFrontEndTest, RemoveRenumbersDestroysAndAnnouncesAfterwards) {
    auto a = camera("a"), b = camera("b"), c = camera("c");
    front->add(a);
    front->add(b);
    front->add(c);
    // Records what a listener sees: the signal comes after destruction, so a listener must not
    // expect a usable camera.
    bool destroyedWhenAnnounced = false;
    front->cameraRemoved->add(FeSignalListener<std::shared_ptr<FeCamera>>::of(
        [&](std::shared_ptr<FeCamera> cam) { destroyedWhenAnnounced = !cam->exists; }));
    // The gap closes, and b and c move from 1 and 2 to 0 and 1 to keep each ID equal to its index.
    front->remove(a);
    EXPECT_EQ(b->ID, 0);
    EXPECT_EQ(c->ID, 1);
    EXPECT_FALSE(a->exists);
    EXPECT_TRUE(destroyedWhenAnnounced);
    EXPECT_EQ(removed, (std::vector<std::shared_ptr<FeCamera>>{a}));

    // Passing false takes the camera off the list but leaves it alive for further use.
    front->remove(b, false);
    EXPECT_TRUE(b->exists);
}

TEST_F(CameraFrontEndTest, RemovingNullOrAStrangerDoesNothing) {
    auto a = camera("a");
    front->add(a);
    front->remove(nullptr);
    front->remove(camera("stranger"));
    EXPECT_EQ(front->list->size(), 1u);
    // No signal goes out when nothing was removed.
    EXPECT_TRUE(removed.empty());
}

TEST_F(CameraFrontEndTest, ResetLeavesOneGameSizedCamera) {
    auto a = camera("a"), b = camera("b");
    front->add(a);
    front->add(b);
    // Forgets the two additions above, so that only the camera made by reset() is expected below.
    added.clear();
    front->reset();
    ASSERT_EQ(front->list->size(), 1u);
    std::shared_ptr<FeCamera> fresh = front->list->front();
    EXPECT_EQ(fresh, FeG::camera);
    EXPECT_EQ(fresh->ID, 0);
    EXPECT_EQ(fresh->width, 640);
    EXPECT_EQ(fresh->height, 480);
    EXPECT_EQ(removed, (std::vector<std::shared_ptr<FeCamera>>{a, b}));
    EXPECT_EQ(added, (std::vector<std::shared_ptr<FeCamera>>{fresh}));
    // Reset must reuse the list object. A new list would leave the default list pointing at the
    // old one.
    EXPECT_EQ(FeCamera::defaultCameras, front->list);
    EXPECT_FALSE(a->exists);
    EXPECT_FALSE(b->exists);
}

TEST_F(CameraFrontEndTest, BackgroundColourReadsTheCurrentCameraAndWritesAll) {
    // With no current camera the answer is opaque black.
    EXPECT_EQ(front->get_bgColor(), 0xFF000000u);
    auto a = camera("a"), b = camera("b");
    front->add(a);
    front->add(b);
    // The getter reads the camera set here, while the setter reaches b as well although it is not
    // current.
    FeG::camera = a;
    EXPECT_EQ(front->set_bgColor(0xFF336699u), 0xFF336699u);
    EXPECT_EQ(a->bgColor, 0xFF336699u);
    EXPECT_EQ(b->bgColor, 0xFF336699u);
    EXPECT_EQ(front->get_bgColor(), 0xFF336699u);
}

TEST_F(CameraFrontEndTest, FrameWalksSkipNullAndHiddenCamerasInOrder) {
    auto a = camera("a"), hidden = camera("hidden"), gone = camera("gone"), b = camera("b");
    front->add(a);
    front->add(hidden);
    front->add(gone);
    front->add(b);
    // Puts an empty slot into the list directly, which each phase has to step over.
    front->list->insert(front->list->begin() + 1, nullptr);
    hidden->set_visible(false);
    gone->exists = false;
    // The alpha byte is split off the colour and passed as a fraction: 0x80 is 128 / 255 = 0.5020,
    // and the fill gets only FF0000.
    a->bgColor = 0x80FF0000u;
    b->bgColor = 0xFF00FF00u;
    b->useBgAlphaBlending = true;
    frontEndCalls.clear();

    front->update(0.5);
    front->lock();
    front->render();
    front->unlock();
    // A hidden camera is still updated but not drawn, and one that no longer exists gets neither.
    // lock() clears and fills one camera before moving to the next, while render() and unlock()
    // each walk the whole list, so effects come after all cameras have rendered.
    EXPECT_EQ(frontEndCalls,
              (std::vector<std::string>{"a update", "hidden update", "b update", "a clear",
                                        "a fill FF0000 0 0.5020", "b clear", "b fill 00FF00 1 1.0000",
                                        "a render", "b render", "a fx", "b fx"}));
}

TEST_F(CameraFrontEndTest, ResizeReachesEveryCamera) {
    auto a = camera("a"), b = camera("b");
    front->add(a);
    front->add(b);
    b->exists = false;
    frontEndCalls.clear();
    front->resize();
    // Unlike the frame phases, resizing also reaches a camera whose exists flag is false.
    EXPECT_EQ(frontEndCalls, (std::vector<std::string>{"a resize", "b resize"}));
}

TEST_F(CameraFrontEndTest, EffectsReachEveryCameraWithTheDefaults) {
    auto a = std::make_shared<qvtest::FillRecordingCamera>(0, 0, 100, 100);
    auto b = std::make_shared<qvtest::FillRecordingCamera>(0, 0, 100, 100);
    front->add(a);
    front->add(b);
    front->shake();
    front->flash();
    front->fade();
    for (const auto& cam : {a, b}) {
        EXPECT_DOUBLE_EQ(cam->_fxShakeIntensity, 0.05);
        EXPECT_DOUBLE_EQ(cam->_fxShakeDuration, 0.5);
        EXPECT_EQ(cam->_fxShakeAxes, FeAxes::XY);
        // The flash is drawn first in white and the fade over it in black.
        const auto drawn = cam->drawnNow();
        ASSERT_EQ(drawn.size(), 2u);
        EXPECT_EQ(drawn[0].color, 0xFFFFFFu);
        EXPECT_EQ(drawn[1].color, 0x000000u);
        // Half a second: half the flash's second gone, the fade out half way over its second.
        cam->update(0.5);
        const auto half = cam->drawnNow();
        ASSERT_EQ(half.size(), 2u);
        EXPECT_DOUBLE_EQ(half[0].alpha, 0.5);
        // A fade out starts at 0.000001 instead of 0, and that small start remains in the sum
        // after half a second.
        EXPECT_DOUBLE_EQ(half[1].alpha, 0.000001 + 0.5);
        EXPECT_GT(half[1].alpha, drawn[1].alpha);
    }
    // Without force a running flash is kept; shake forces by default.
    front->flash(0xFF00FF00u);
    // The green flash was refused on a, because its white one still has half a second to run.
    EXPECT_EQ(a->drawnNow().at(0).color, 0xFFFFFFu);
    front->shake(0.2, 0.1, nullptr, true, FeAxes::X);
    EXPECT_DOUBLE_EQ(b->_fxShakeIntensity, 0.2);
    EXPECT_EQ(b->_fxShakeAxes, FeAxes::X);
}

TEST_F(CameraFrontEndTest, SizeChangesAreAnnounced) {
    std::vector<std::shared_ptr<FeCamera>> resized;
    front->cameraResized->add(FeSignalListener<std::shared_ptr<FeCamera>>::of(
        [&](std::shared_ptr<FeCamera> c) { resized.push_back(c); }));
    auto made = FeCamera::create(0, 0, 100, 50);
    // Creating a camera already announces it twice, so the record is emptied before the setter is
    // tested.
    EXPECT_EQ(resized, (std::vector<std::shared_ptr<FeCamera>>{made, made}));
    resized.clear();
    struct Case {
        int width;
        bool announced;
    };
    // Widths of 0 and -5 are rejected and 100 is the present width, so only 120 counts as a
    // change. The width keeps its value across the cases, which makes their order matter.
    for (Case c : {Case{0, false}, Case{-5, false}, Case{100, false}, Case{120, true}}) {
        SCOPED_TRACE(c.width);
        resized.clear();
        made->set_width(c.width);
        EXPECT_EQ(resized.size(), c.announced ? 1u : 0u);
    }
    EXPECT_EQ(made->width, 120);
}

// With a running game, each camera's display sprite joins the game object's display list under the
// cursor container, so the picture lies beneath the cursor, the volume tray and the pause screen.
class CameraFrontEndOnStageTest : public ::testing::Test {
protected:
    void SetUp() override {
        harness = qvtest::EngineHarness::bootEngine([] { return std::make_shared<FeState>(); });
    }
    void TearDown() override { harness.reset(); }
    // The game object's children, bottom to top, named by what they are.
    static std::vector<std::string> layers(const std::vector<std::shared_ptr<FeCamera>>& cameras) {
        auto& game = *FeG::game;
        std::vector<std::string> names;
        for (int i = 0; i < game.numChildren(); ++i) {
            auto child = game.getChildAt(i);
            std::string name = "?";
            for (std::size_t c = 0; c < cameras.size(); ++c)
                if (child == cameras[c]->flashSprite) name = "camera" + std::to_string(c);
            if (child == FeG::mouse->cursorContainer) name = "input";
            if (child == game.postProcessLayer) name = "postProcess";
            if (child == game.soundTray) name = "tray";
            if (std::dynamic_pointer_cast<FeFocusLostScreen>(child)) name = "focusLost";
            names.push_back(name);
        }
        return names;
    }
    std::unique_ptr<qvtest::EngineHarness> harness;
};

TEST_F(CameraFrontEndOnStageTest, AddedCamerasLieBelowTheCursorContainerInListOrder) {
    auto first = FeG::camera;
    EXPECT_EQ(layers({first}),
              (std::vector<std::string>{"camera0", "input", "postProcess", "tray", "focusLost"}));
    // The new sprite has to go in just above the last camera; appending it to the children would
    // cover the cursor and the pause screen.
    auto second = FeG::cameras->add(FeCamera::create(0, 0, 100, 100));
    EXPECT_EQ(layers({first, second}),
              (std::vector<std::string>{"camera0", "camera1", "input", "postProcess", "tray", "focusLost"}));
}

TEST_F(CameraFrontEndOnStageTest, RemovedAndResetCamerasLeaveTheDisplayList) {
    auto first = FeG::camera;
    auto second = FeG::cameras->add(FeCamera::create(0, 0, 100, 100));
    FeG::cameras->remove(first);
    EXPECT_FALSE(FeG::game->contains(first->flashSprite));
    // The remaining camera is named camera0 because it is the only one passed to layers().
    EXPECT_EQ(layers({second}),
              (std::vector<std::string>{"camera0", "input", "postProcess", "tray", "focusLost"}));

    // Reset must take the old sprite off the stage and put the new camera's sprite in the same
    // place, below the cursor container.
    FeG::cameras->reset();
    EXPECT_FALSE(FeG::game->contains(second->flashSprite));
    EXPECT_EQ(layers({FeG::camera}),
              (std::vector<std::string>{"camera0", "input", "postProcess", "tray", "focusLost"}));
}

} // namespace
